#pragma once

#include "audio/AudioOutput.h"

#include <atomic>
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
    bool Running() const;

    TAudioRenderer& FRenderer;
    int FSampleRate;
    std::vector<float> FBuffer;
    // The flags are atomic for Running's check on every block; the lock and
    // the condition are for the wait of a stopped output.
    std::mutex FStateLock;
    std::condition_variable FStateChanged;
    std::atomic<bool> FRunning = true;
    std::atomic<bool> FStopping = false;
    std::thread FThread;
};
