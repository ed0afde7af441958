#pragma once

#include <QString>
#include <functional>

class TBassAudio;
class TRex;

// The properties the library records of one sample file; 0 means "none".
struct TSampleFileInfo {
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    int Duration = 0; // milliseconds
    double Tempo = 0;
    int RootNote = 0;
    int TimeSigNumerator = 0;
    int TimeSigDenominator = 0;
};

// Reads a file's properties: REX loops through the REX support, everything
// else through the audio engine, and WAV files also for their acid chunk.
// Reading leaves the engine's own stream alone and may run on any thread.
class TSamplePropertiesReader {
public:
    using TProblemHandler = std::function<void(const QString& Reason)>;

    TSamplePropertiesReader(const TBassAudio& audio, const TRex& rex) : FAudio(audio), FRex(rex) {}

    // False when the file cannot be read; every problem, also one that does not
    // stop the file being recorded (a bad acid chunk), goes to problem.
    bool ReadSampleProperties(const QString& fileName, const QString& fileTypeName, TSampleFileInfo& info,
                              const TProblemHandler& problem) const;

    // The length in milliseconds of a REX loop: its quarter notes at its tempo.
    static int RexDuration(unsigned tempoThousandths, unsigned ppqLength);

private:
    bool ReadBassProperties(const QString& fileName, TSampleFileInfo& info,
                            const TProblemHandler& problem) const;
    bool ReadRexProperties(const QString& fileName, TSampleFileInfo& info,
                           const TProblemHandler& problem) const;
    void ReadAcidProperties(const QString& fileName, TSampleFileInfo& info,
                            const TProblemHandler& problem) const;

    const TBassAudio& FAudio;
    const TRex& FRex;
};
