// crateon-preview-render: writes what the preview would play for a file, fitted to a
// song with the given settings (stretched to its tempo, shifted to its key, brought to
// its level; a REX loop rendered from its slices at the tempo), as a float WAV file.
//
//   crateon-preview-render FILE OUT.wav [--tempo BPM] [--key KEY] [--transpose N] [--level LUFS]

#include "analysis/SampleAnalyser.h"
#include "core/AnalysisTexts.h"
#include "core/Exception.h"
#include "preview/PreviewRender.h"
#include "support/AudioFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Prefixes the message with the tool's name on standard error and returns 1, which main passes on
// as the exit status.
int Fail(const QString& message) {
    std::fprintf(stderr, "crateon-preview-render: %s\n", qPrintable(message));
    return 1;
}

// Gives nothing for an absent option and throws Exception when its text is not a number, so a
// mistyped value stops the run rather than being read as 0.
std::optional<double> NumberOption(const QCommandLineParser& parser, const QString& name) {
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("--%1 needs a number, not \"%2\"").arg(name, parser.value(name)));
    return value;
}

// Starts from the default settings and overrides only the options that are set; every invalid
// value throws, and main reports it through Fail.
TPreviewSettings SettingsFrom(const QCommandLineParser& parser) {
    TPreviewSettings settings;
    if (const std::optional<double> tempo = NumberOption(parser, QStringLiteral("tempo"))) {
        if (*tempo < MinSongTempo || *tempo > MaxSongTempo)
            throw Exception(
                QStringLiteral("--tempo must lie between %1 and %2 BPM").arg(MinSongTempo).arg(MaxSongTempo));
        // A tempo also turns Sync on, so loops are stretched to it.
        settings.Sync = true;
        settings.SongTempo = *tempo;
    }
    if (parser.isSet(QStringLiteral("key"))) {
        settings.SongKey = KeyIndexFromText(parser.value(QStringLiteral("key")));
        // KeyIndexFromText yields a negative index for text that names no key.
        if (settings.SongKey < 0)
            throw Exception(
                QStringLiteral("--key names no key: \"%1\"").arg(parser.value(QStringLiteral("key"))));
    }
    if (const std::optional<double> transpose = NumberOption(parser, QStringLiteral("transpose"))) {
        // The cast check rejects fractions, e.g. 2.5 fails since int(2.5) is 2; the other check
        // rejects steps past MaxTranspose in either direction.
        if (*transpose != int(*transpose) || std::abs(*transpose) > MaxTranspose)
            throw Exception(QStringLiteral("--transpose takes whole semitones from -12 to 12"));
        settings.Transpose = int(*transpose);
    }
    // The target level gets no range check.
    if (const std::optional<double> level = NumberOption(parser, QStringLiteral("level")))
        settings.TargetLufs = *level;
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes what the preview would play for a file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A sample or a REX loop."));
    parser.addPositionalArgument(QStringLiteral("OUT.wav"), QStringLiteral("The float WAV file to write."));
    parser.addOption({QStringLiteral("tempo"), QStringLiteral("Sync loops to the song tempo BPM."),
                      QStringLiteral("BPM")});
    parser.addOption({QStringLiteral("key"), QStringLiteral("Shift pitched sounds to the song key."),
                      QStringLiteral("KEY")});
    parser.addOption(
        {QStringLiteral("transpose"), QStringLiteral("Transpose by N semitones."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("level"), QStringLiteral("The target loudness (default -18)."),
                      QStringLiteral("LUFS")});
    // process shows the help or reports unknown options itself and exits, before the positional
    // count is checked.
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    // showHelp ends the process with status 2, so rendering runs only with exactly FILE and
    // OUT.wav.
    if (arguments.size() != 2)
        parser.showHelp(2);
    try {
        // SettingsFrom runs inside the try, so option errors end like read or render failures:
        // status 1 and no output file.
        const TPreviewRender render = RenderPreview(arguments[0], SettingsFrom(parser), AnalysisDecoders());
        WriteFloatFrames(arguments[1], 2, render.Frames, render.SampleRate);
    } catch (const Exception& e) {
        return Fail(e.Message());
    } catch (const std::exception& e) {
        // Any other standard exception is reported with its what() text, read as UTF-8.
        return Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
