#pragma once

#include "db/SampleFileInfo.h"
#include "rex/RexLoop.h"

#include <QString>
#include <functional>
#include <memory>

class TAudioDecoders;
class TAudioEngine;

// Reads a file's properties: REX loops through the REX support, everything
// else through the audio engine's decoders, and WAV files also for their acid
// chunk. Reading leaves the engine's own stream alone and may run on any
// thread. A copy holds its own share of the decoders: a read held up by slow
// storage may go on after the scan was stopped and the engine freed at quit.
class TSamplePropertiesReader {
public:
    using TProblemHandler = std::function<void(const QString& Reason)>;

    explicit TSamplePropertiesReader(const TAudioEngine& audio);

    // False when the file cannot be read; every problem, also one that does not
    // stop the file being recorded (a bad acid chunk), goes to problem.
    bool ReadSampleProperties(const QString& fileName, const QString& fileTypeName, TSampleFileInfo& info,
                              const TProblemHandler& problem) const;

    // The length in milliseconds of a REX loop as its preview plays it: rendered at
    // the tempo it was recorded at. Raises ERex for a loop of no length.
    static int RexDuration(const TREXInfo& rex);

    const TAudioDecoders& Decoders() const { return *FDecoders; }

private:
    bool ReadBassProperties(const QString& fileName, TSampleFileInfo& info,
                            const TProblemHandler& problem) const;
    bool ReadRexProperties(const QString& fileName, TSampleFileInfo& info,
                           const TProblemHandler& problem) const;
    void ReadAcidProperties(const QString& fileName, TSampleFileInfo& info,
                            const TProblemHandler& problem) const;

    std::shared_ptr<const TAudioDecoders> FDecoders;
};
