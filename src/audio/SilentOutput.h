#pragma once

#include "audio/AudioOutput.h"

#include <atomic>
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

private:
    void Run();

    TAudioRenderer& FRenderer;
    int FSampleRate;
    std::vector<float> FBuffer;
    std::atomic<bool> FStopping = false;
    std::thread FThread;
};
