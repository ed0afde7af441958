#include "preview/ui/SamplePreviewer.h"

#include "audio/AudioEngine.h"
#include "core/CRUtils.h"
#include "core/ChLog.h"
#include "core/FormatText.h"
#include "db/SampleDB.h"
#include "preview/LinkSession.h"
#include "preview/ui/SampleFacts.h"
#include "preview/ui/SamplePreviewFrame.h"
#include "rex/Rex.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cmath>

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

QString TSamplePreviewer::Unavailable(const TSampleData& Sample) const {
    return WhyUnavailable ? WhyUnavailable(Sample.Path) : QString();
}

void TSamplePreviewer::SampleListFocusChanged(const TSampleData& Sample) {
    if (const QString why = Unavailable(Sample); !why.isEmpty()) {
        if (!SuppressAutoPreview)
            Stop();
        FPanel.DisplayUnavailable(Sample, why);
        return;
    }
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
                if (RenderRexPreview(fileName, RexTempoFor(FSettings)))
                    shown.Duration = RenderedDuration(Sample.Duration);
            } catch (const Exception& e) {
                ShowErrorFmt(CannotPreviewText, {e.Message()});
                return;
            }
        }
        FFittedID = 0; // a new focus, or a REX loop rendered anew: measured again
        if (Sample.CanPlay && AutoPreview && AutoPreview())
            PlaySample(Sample);
        else
            Stop();
    }
    if (!IsRexLoop(Sample) && FFittedID == Sample.ID)
        shown.Duration = int(std::lround(Sample.Duration * FFit.Shaping.TimeRatio));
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
bool TSamplePreviewer::RenderRexPreview(const QString& FileName, std::uint32_t Tempo) {
    ++FNumberInRenderQueue;
    FPanel.Clear();
    --FNumberInRenderQueue;
    if (FNumberInRenderQueue > 0)
        return false;
    FAudio.Close(); // the previous preview file must not be held open while it is replaced
    FRex.RenderToFile(FileName, RexPreviewFileName(), Tempo);
    return true;
}

void TSamplePreviewer::PlaySample(const TSampleData& Sample) {
    if (const QString why = Unavailable(Sample); !why.isEmpty()) {
        FPanel.DisplayUnavailable(Sample, why);
        return;
    }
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
    name = PlayedFileName(Sample);
    try {
        FAudio.Open(name, true, FitOf(Sample).Shaping);
        FAudio.Play(true, StartClock());
        FPanel.FollowPlayback();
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

uint64_t TSamplePreviewer::StartClock() {
    const bool loop = FFacts.Rex || FFacts.Tempo > 0;
    if (!FSettings.Sync || !FSettings.StartOnBeat || !loop)
        return 0;
    const uint64_t now = FAudio.OutputClock();
    const int rate = FAudio.OutputSampleRate();
    if (FSession && FSession->Enabled()) {
        const auto untilBeat = uint64_t(std::llround(double(FSession->UntilNextBeat().count()) * rate / 1e6));
        return FBeatClock.Follow(now, untilBeat, FSettings.SongTempo, rate);
    }
    return FBeatClock.NextBeat(now, FSettings.SongTempo, rate);
}

QString TSamplePreviewer::PlayedFileName(const TSampleData& Sample) const {
    return IsRexLoop(Sample) ? RexPreviewFileName() : GetSampleFileName(Sample);
}

// The facts are read once per sample; the fit follows the settings.
TPreviewFit TSamplePreviewer::FitOf(const TSampleData& Sample) {
    if (FFittedID != Sample.ID || Sample.ID == 0) {
        FFacts = SampleFactsOf(Sample, FAudio.Decoders(), PlayedFileName(Sample));
        FFitted = Sample;
        FFittedID = Sample.ID;
    }
    FFit = FitToSong(FSettings, FFacts);
    return FFit;
}

void TSamplePreviewer::SetSettings(const TPreviewSettings& Settings) {
    FSettings = Settings;
    Refit();
}

void TSamplePreviewer::AnalysisStored() {
    if (FFittedID == 0 || !FFacts.QuickLevel || FFacts.Rex)
        return;
    try {
        const PSampleData data = FDB.Samples().Data(SampleId(FFittedID));
        if (!data || !data->Analysed)
            return;
        FFitted = *data;
        FFacts.Level = HeardLevel(data->Loudness.value_or(NAN), data->TruePeak.value_or(NAN), data->Channels);
        FFacts.QuickLevel = false;
    } catch (const Exception& e) {
        Log.SendWarning(QStringLiteral("The preview could not read the analysed level: ") + e.Message());
        return;
    }
    Refit();
}

// The playing sample follows at once: a new level ramps in, a new tempo or key
// cross-fades; a REX loop is rendered again at the new tempo and goes on from
// where it stood.
void TSamplePreviewer::Refit() {
    if (FFittedID == 0)
        return;
    const std::uint32_t oldRexTempo = FFit.RexTempo;
    FFit = FitToSong(FSettings, FFacts);
    if (FFacts.Rex && FFit.RexTempo != oldRexTempo)
        RerenderRexLoop();
    else
        FAudio.SetShaping(FFit.Shaping);
    if (!FFacts.Rex)
        FPanel.SetDuration(int(std::lround(FFitted.Duration * FFit.Shaping.TimeRatio)));
}

void TSamplePreviewer::RerenderRexLoop() {
    const bool playing = FAudio.IsPlaying() && FAudio.FileName() == RexPreviewFileName();
    try {
        if (!RenderRexPreview(GetSampleFileName(FFitted), FFit.RexTempo))
            return;
        TSampleData shown = FFitted;
        shown.Duration = RenderedDuration(FFitted.Duration);
        FPanel.DisplayWaveform(shown);
        if (playing)
            FAudio.SwitchTo(RexPreviewFileName(), FFit.Shaping); // the old render plays on from its open file
    } catch (const Exception& e) {
        ShowErrorFmt(CannotPreviewText, {e.Message()});
    }
}

void TSamplePreviewer::Stop() {
    FAudio.Stop();
    FAudio.Close();
}
