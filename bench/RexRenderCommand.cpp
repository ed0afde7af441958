// crateon-rex-render: renders a REX loop (.rx2, .rex, .rcy) into a 16-bit WAV file by the
// path the preview takes, and prints the loop's information record. Outside checks use
// it to set renders beside reference renders and other decoders.
//
//   crateon-rex-render FILE OUT.wav

#include "core/Exception.h"
#include "rex/Rex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

void PrintInfo(const TREXInfo& info) {
    const std::pair<const char*, std::uint32_t> fields[] = {
        {"Channels", info.Channels},           {"SampleRate", info.SampleRate},
        {"SliceCount", info.SliceCount},       {"Tempo", info.Tempo},
        {"OriginalTempo", info.OriginalTempo}, {"PPQLength", info.PPQLength},
        {"TimeSigNom", info.TimeSigNom},       {"TimeSigDenom", info.TimeSigDenom},
        {"BitDepth", info.BitDepth},
    };
    for (const auto& [name, value] : fields)
        std::printf("%s %u\n", name, value);
}

int Fail(const QString& message) {
    std::fprintf(stderr, "crateon-rex-render: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders a REX loop into a WAV file as the preview does and prints its information."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The loop: .rx2, .rex or .rcy."));
    parser.addPositionalArgument(QStringLiteral("OUT.wav"), QStringLiteral("The WAV file to write."));
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        parser.showHelp(2);
    try {
        const TRex rex;
        rex.RenderToFile(arguments[0], arguments[1]);
        PrintInfo(rex.GetInfo(arguments[0]));
    } catch (const Exception& e) {
        return Fail(e.Message());
    } catch (const std::exception& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
