#include "scan/SampleProperties.h"

#include "audio/AudioEngine.h"
#include "rex/Rex.h"
#include "scan/Acid.h"

#include <cmath>

namespace {

// Views of static text, with nothing to destroy at exit: a read left hanging
// after a stopped scan may still compare with them while the program ends.
constexpr QStringView ReCycleTypeName = u"ReCycle";
constexpr QStringView WavTypeName = u"WAV";

QString ProcessingProblem(const QString& message) {
    return QStringLiteral("A problem occurred while attempting to process the file (") + message +
           QLatin1Char(')');
}

} // namespace

TSamplePropertiesReader::TSamplePropertiesReader(const TAudioEngine& audio)
    : FDecoders(audio.SharedDecoders()) {}

bool TSamplePropertiesReader::ReadSampleProperties(const QString& fileName, const QString& fileTypeName,
                                                   TSampleFileInfo& info,
                                                   const TProblemHandler& problem) const {
    if (fileTypeName == ReCycleTypeName)
        return ReadRexProperties(fileName, info, problem);
    if (!ReadBassProperties(fileName, info, problem))
        return false;
    if (fileTypeName == WavTypeName)
        ReadAcidProperties(fileName, info, problem);
    return true;
}

bool TSamplePropertiesReader::ReadBassProperties(const QString& fileName, TSampleFileInfo& info,
                                                 const TProblemHandler& problem) const {
    try {
        const TStreamInfo stream = ReadStreamInfo(*FDecoders, fileName);
        info.SampleRate = int(stream.SampleRate);
        info.Channels = stream.Channels;
        info.BitsPerSample = stream.BitsPerSample;
        info.Duration = int(stream.Duration);
        return true;
    } catch (const EAudioEngine& e) {
        problem(e.Message());
    } catch (const Exception& e) {
        problem(ProcessingProblem(e.Message()));
    } catch (const std::exception& e) {
        problem(ProcessingProblem(QString::fromUtf8(e.what())));
    }
    return false;
}

// What the preview plays: the loop rendered at its own tempo, which the tempo in
// its header need not be.
int TSamplePropertiesReader::RexDuration(const TREXInfo& rex) {
    return int(std::llround(double(TRex::RenderFrameCount(rex)) * 1000.0 / rex.SampleRate));
}

bool TSamplePropertiesReader::ReadRexProperties(const QString& fileName, TSampleFileInfo& info,
                                                const TProblemHandler& problem) const {
    try {
        const TREXInfo rex = TRex::GetInfo(fileName);
        if (rex.Tempo == 0 || rex.SampleRate == 0) {
            problem(QStringLiteral("Floating point division by zero"));
            return false;
        }
        info.SampleRate = int(rex.SampleRate);
        info.Channels = int(rex.Channels);
        info.BitsPerSample = int(rex.BitDepth);
        info.Duration = RexDuration(rex);
        info.Tempo = rex.Tempo / 1000.0;
        info.TimeSigNumerator = int(rex.TimeSigNom);
        info.TimeSigDenominator = int(rex.TimeSigDenom);
        return true;
    } catch (const Exception& e) {
        problem(e.Message());
    } catch (const std::exception& e) {
        problem(QString::fromUtf8(e.what()));
    }
    return false;
}

// A bad acid chunk is reported, but the file keeps what the audio engine read.
// A file named .wav that holds another format (an AIFF file, a Wave64 file) has
// no acid chunk to read: the engine recognised it by its contents, and the file
// is recorded without a word, so that each file gets one answer.
void TSamplePropertiesReader::ReadAcidProperties(const QString& fileName, TSampleFileInfo& info,
                                                 const TProblemHandler& problem) const {
    try {
        TAcidInfo acid;
        if (TAcid::GetInfoFromFile(fileName, acid)) {
            info.Tempo = acid.Tempo;
            info.RootNote = acid.RootNote;
            info.TimeSigNumerator = acid.TimeSigNumerator;
            info.TimeSigDenominator = acid.TimeSigDenominator;
        }
    } catch (const EAcidInvalidWavFormat&) {
    } catch (const Exception& e) {
        problem(e.Message());
    } catch (const std::exception& e) {
        problem(QString::fromUtf8(e.what()));
    }
}
