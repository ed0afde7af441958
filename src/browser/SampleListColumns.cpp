/*
 * Describes the sample list's columns and formats a sample's value for each one. The Columns
 * table, indexed by column number, gives a header, alignment, width and flag per column.
 * SampleColumnText turns one field into display text, showing "---" in several columns for values
 * that are empty or not positive, and an empty text for the rating and waveform.
 */
#include "browser/SampleListColumns.h"

#include "core/AnalysisTexts.h"
#include "core/CRUtils.h"

namespace {

const QString Missing = QStringLiteral("---");
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// Time signature, size and date are hidden at first, so that at 1,400 pixels the
// list shows what a musician sorts by, up to Rating and Comment, beside the navigator.
const TSampleColumnInfo Columns[SampleColumnCount] = {
    {"Name", Left, 195, true},
    {"Extension", Left, 70, false},
    {"Type", Left, 54, true},
    {"Channels", Left, 66, true},
    {"Bits", Right, 33, true},
    {"Sample Rate", Right, 84, true},
    {"Tempo", Right, 51, true},
    {"Time Sig.", Right, 63, false},
    {"Root Note", Left, 68, true},
    {"Duration", Right, 63, true},
    {"Size", Right, 71, false},
    {"Date Modified", Left, 109, false},
    {"Rating", Left, RatingColumnMinWidth, true},
    {"Comment", Left, 200, true},
    {"Path", Left, 400, true},
    {"Detected BPM", Right, 60, false},
    {"Key", Left, 80, true},
    {"Loudness (LUFS)", Right, 70, true},
    {"Category", Left, 80, true},
    {"Waveform", Left, 100, true},
};

QString OrMissing(const QString& AText) {
    return AText.isEmpty() ? Missing : AText;
}

// Both arguments are evaluated before the call, so the formatter also runs on a zero or negative
// value; only its result is dropped.
QString Positive(int AValue, const QString& AText) {
    return AValue > 0 ? AText : Missing;
}

} // namespace

const TSampleColumnInfo& SampleColumnInfo(int AColumn) {
    // No bounds check: AColumn must lie from 0 to SampleColumnCount - 1, and the table rows must
    // stay in the order of the column numbers the switch below uses.
    return Columns[AColumn];
}

QString SampleColumnText(const TSampleData& AData, int AColumn) {
    switch (AColumn) {
    case scName:
        return AData.Name;
    case scExtension:
        return AData.Extension;
    case scType:
        return AData.FileType;
    case scChannels:
        return Positive(AData.Channels, ChannelsToText(AData.Channels));
    case scBits:
        return Positive(AData.BitsPerSample, QString::number(AData.BitsPerSample));
    case scSampleRate:
        return Positive(AData.SampleRate, SampleRateToText(AData.SampleRate));
    case scTempo:
        return AData.Bpm > 0 ? TempoToText(AData.Bpm) : Missing;
    case scTimeSignature:
        // Both parts must be positive; 4 over 0 shows "---".
        return AData.TimeSigNumerator > 0 && AData.TimeSigDenominator > 0
                   ? TimeSignatureToText(AData.TimeSigNumerator, AData.TimeSigDenominator)
                   : Missing;
    case scRootNote:
        return Positive(AData.RootNote, RootNoteToText(AData.RootNote));
    case scDuration:
        return Positive(AData.Duration, DurationToText(AData.Duration));
    case scSize:
        return FileSizeToText(AData.FileSize);
    case scDateModified:
        return DateTimeToFriendlyText(AData.ModifiedDateTime);
    case scComment:
        return AData.Comment;
    case scPath:
        return AData.Path;
    case scDetectedTempo:
        return AData.DetectedTempo > 0 ? TempoToText(AData.DetectedTempo) : Missing;
    case scKey:
        // An empty text from KeyOrNoteText becomes "---".
        return OrMissing(KeyOrNoteText(AData.KeyIndex, AData.PitchClass));
    case scLoudness:
        return OrMissing(LoudnessToText(AData.Loudness, AData.Analysed));
    case scCategory:
        return OrMissing(SoundCategoryCaption(AData.Category));
    default: // the rating and the waveform show pictures, no text
        return {};
    }
}

QString SampleFileName(const TSampleData& AData) {
    QString folder = AData.Path;
    // The slash is added only when missing, so Path "/s/drums" or "/s/drums/" with Name "kick" and
    // Extension "wav" both give "/s/drums/kick.wav". An empty Extension still leaves the trailing
    // dot.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + AData.Name + QLatin1Char('.') + AData.Extension;
}
