#pragma once

#include "audio/AudioOutput.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The no-sound device: consumes audio in real time on its own thread and
// discards it, so that playing, positions, levels and the end of a stream
// behave as on a sound card on machines that have none.
class TSilentOutput : public TAudioOutput {
public:
    explicit TSilentOutput(TAudioRenderer& renderer, int sampleRate = 44100);
    ~TSilentOutput() override;

    int SampleRate() const override { return FSampleRate; }
    void SetRunning(bool running) override;

private:
    void Run();
    // Waits while the output is stopped; false once it is being destroyed.
    bool WaitWhileStopped();
    bool Running();

    TAudioRenderer& FRenderer;
    int FSampleRate;
    std::vector<float> FBuffer;
    std::mutex FStateLock;
    std::condition_variable FStateChanged;
    bool FRunning = true;
    bool FStopping = false;
    std::thread FThread;
};
