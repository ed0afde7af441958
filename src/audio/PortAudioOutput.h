#pragma once

#include "audio/AlsaErrorLog.h"
#include "audio/AudioOutput.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// PortAudio for the whole run: initialised once, it lists the real output
// devices and opens them. While it starts, the sound systems' probing chatter
// goes to the debug log instead of the terminal.
class TPortAudio {
public:
    struct TDevice {
        QString Name;   // "device name (host API)"
        QString Driver; // the host API
        bool IsDefault = false;
        int PaIndex = -1;
        double DefaultSampleRate = 44100;
        int MaxOutputChannels = 0;
    };

    TPortAudio();
    ~TPortAudio();
    TPortAudio(const TPortAudio&) = delete;
    TPortAudio& operator=(const TPortAudio&) = delete;

    bool IsAvailable() const { return FAvailable; }
    const QList<TDevice>& OutputDevices() const { return FDevices; }
    static QString Version();

    // Opens and starts the output device at index (of OutputDevices()); null on failure.
    std::unique_ptr<TAudioOutput> OpenOutput(int index, TAudioRenderer& renderer) const;

private:
    TAlsaErrorLog FAlsaErrors; // outlives PortAudio, which ends in the destructor's body
    bool FAvailable = false;
    QList<TDevice> FDevices;
};
