#pragma once

// Folds frames of any channel count onto two channels: mono is heard on both
// sides, stereo passes through, and the extra channels of surround files are
// mixed in at half level (odd ones left, even ones right, the centre on both).
void MixToStereo(const float* input, int channels, int frameCount, float* stereo);
