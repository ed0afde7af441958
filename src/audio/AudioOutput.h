#pragma once

// Where mixed audio goes. Outputs always run interleaved stereo 32-bit float.

// Fills output buffers; called on the output's own real-time thread, so it
// must not lock, allocate or log.
class TAudioRenderer {
public:
    virtual ~TAudioRenderer() = default;
    virtual void Render(float* stereoFrames, int frameCount) noexcept = 0;
};

// An open output device: it calls its renderer from the moment it is created
// until it is destroyed, except while it is set not to run. A stopped output
// keeps its device and costs nothing: no thread of its wakes.
class TAudioOutput {
public:
    static constexpr int Channels = 2;

    virtual ~TAudioOutput() = default;
    virtual int SampleRate() const = 0;
    // Stops or begins again calling the renderer; called from one control thread.
    virtual void SetRunning(bool running) = 0;
};
