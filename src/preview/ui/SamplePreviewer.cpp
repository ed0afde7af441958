#include "preview/ui/SamplePreviewer.h"

#include "audio/AudioEngine.h"
#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"
#include "db/SampleDB.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "rex/Rex.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

const QString ReCycleTypeName = QStringLiteral("ReCycle");
const QString CannotPreviewText =
    QStringLiteral("It is not possible to preview this file currently. This may be due to a non-standard "
                   "file format, a limitation "
                   "of your sound device, or because the device is currently unavailable.\r\n\r\n%s");

bool IsRexLoop(const TSampleData& sample) {
    return sample.FileType == ReCycleTypeName;
}

} // namespace

TSamplePreviewer::TSamplePreviewer(TAudioEngine& Audio, const TRex& Rex, TSamplesDatabase& DB,
                                   const QString& DataPath, TSamplePreviewFrame& Panel)
    : FAudio(Audio), FRex(Rex), FDB(DB), FDataPath(DataPath), FPanel(Panel) {}

QString TSamplePreviewer::GetSampleFileName(const TSampleData& Sample) {
    const QString folder =
        Sample.Path.endsWith(QLatin1Char('/')) ? Sample.Path : Sample.Path + QLatin1Char('/');
    return FormatText(QStringLiteral("%s%s.%s"), {folder, Sample.Name, Sample.Extension});
}

QString TSamplePreviewer::FileMissingText() {
    return QStringLiteral("Unable to locate the file on disk - has it been moved or deleted?");
}

QString TSamplePreviewer::RexPreviewFileName() const {
    return FDataPath + QStringLiteral("/RexPreview.wav");
}

void TSamplePreviewer::SampleListFocusChanged(const TSampleData& Sample) {
    TSampleData shown = Sample;
    if (!SuppressAutoPreview) {
        if (IsRexLoop(Sample)) {
            const QString fileName = GetSampleFileName(Sample);
            if (!QFileInfo::exists(fileName)) {
                ShowInfo(FileMissingText());
                return;
            }
            // A loop that cannot be read, or a preview file that cannot be written
            // (a full or read-only data folder), is told like any preview problem.
            try {
                if (RenderRexPreview(fileName))
                    shown.Duration = RenderedDuration(Sample.Duration);
            } catch (const Exception& e) {
                ShowErrorFmt(CannotPreviewText, {e.Message()});
                return;
            }
        }
        if (Sample.CanPlay && AutoPreview && AutoPreview())
            PlaySample(Sample);
        else
            Stop();
    }
    FPanel.DisplayWaveform(shown);
}

// The panel shows the length of what plays: a library scanned by an older build
// may still hold a REX loop's length at its header's tempo.
int TSamplePreviewer::RenderedDuration(int recorded) const {
    try {
        return int(FAudio.ReadStreamInfo(RexPreviewFileName()).Duration);
    } catch (const Exception& e) {
        Log.SendWarning(QStringLiteral("The length of the REX preview could not be read: ") + e.Message());
        return recorded;
    }
}

// Clearing the panel may let another focus change run inside it; only the
// innermost request renders.
bool TSamplePreviewer::RenderRexPreview(const QString& FileName) {
    ++FNumberInRenderQueue;
    FPanel.Clear();
    --FNumberInRenderQueue;
    if (FNumberInRenderQueue > 0)
        return false;
    FAudio.Close(); // the previous preview file must not be held open while it is replaced
    FRex.RenderToFile(FileName, RexPreviewFileName());
    return true;
}

void TSamplePreviewer::PlaySample(const TSampleData& Sample) {
    QString name = GetSampleFileName(Sample);
    if (!QFileInfo::exists(name)) {
        ShowInfo(FileMissingText());
        return;
    }
    if (!Sample.CanPlay) {
        ShowInfoFmt(
            QStringLiteral("Although %s can manage samples of this file type, unfortunately they cannot be "
                           "previewed."),
            {QGuiApplication::applicationDisplayName()});
        return;
    }
    if (IsRexLoop(Sample))
        name = RexPreviewFileName();
    try {
        FAudio.Open(name, true);
        FAudio.Play(true);
    } catch (const EAudioEngine& e) {
        ShowErrorFmt(CannotPreviewText, {e.Message()});
        return;
    }
    RecordPreview(Sample.ID);
}

// The preview history is a convenience: a library that cannot take the date
// (read-only, or a failing disk) must not spoil the preview itself.
void TSamplePreviewer::RecordPreview(qint64 sampleID) {
    try {
        FDB.TouchSamplePreviewDate(SampleId(sampleID));
    } catch (const Exception& e) {
        Log.SendWarning(QStringLiteral("The preview date could not be recorded: ") + e.Message());
    }
}

void TSamplePreviewer::Stop() {
    FAudio.Stop();
    FAudio.Close();
}
