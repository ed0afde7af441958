#pragma once

// Where mixed audio goes. Outputs always run interleaved stereo 32-bit float.

// Fills output buffers; called on the output's own real-time thread, so it
// must not lock, allocate or log.
class TAudioRenderer {
public:
    virtual ~TAudioRenderer() = default;
    virtual void Render(float* stereoFrames, int frameCount) noexcept = 0;
};

// A running output device: it calls its renderer from the moment it is created
// until it is destroyed.
class TAudioOutput {
public:
    static constexpr int Channels = 2;

    virtual ~TAudioOutput() = default;
    virtual int SampleRate() const = 0;
};
