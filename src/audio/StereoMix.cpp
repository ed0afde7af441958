/*
 * Writes one left/right pair per input frame into stereo, which must hold 2 * frameCount floats;
 * input holds frameCount frames of channels interleaved samples each.
 */
#include "audio/StereoMix.h"

void MixToStereo(const float* input, int channels, int frameCount, float* stereo) {
    for (int i = 0; i < frameCount; ++i) {
        const float* frame = input + i * channels;
        if (channels == 1) {
            stereo[2 * i] = stereo[2 * i + 1] = frame[0];
            continue;
        }
        float left = frame[0];
        float right = frame[1];
        // For six channels {0.2, 0.4, 0.6, 0.1, 0.2, 0.3}: left = 0.2 + 0.3 + 0.05 + 0.15 = 0.7
        // and right = 0.4 + 0.3 + 0.1 = 0.8; sums are not clamped.
        for (int c = 2; c < channels; ++c) {
            if (c == 2) {
                left += 0.5f * frame[c];
                right += 0.5f * frame[c];
            } else if (c % 2 == 0) {
                right += 0.5f * frame[c];
            } else {
                left += 0.5f * frame[c];
            }
        }
        stereo[2 * i] = left;
        stereo[2 * i + 1] = right;
    }
}
