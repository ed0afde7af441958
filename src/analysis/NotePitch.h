#pragma once

#include <vector>

// The pitch of a sound that is one sustained note.
struct TNotePitch {
    bool IsSingleNote = false;
    double Midi = 0;        // median MIDI note over the voiced frames (fractional)
    double VoicedShare = 0; // of the sounding frames, those with a clear pitch
    double VoicedSeconds = 0;
    double Spread = 0; // semitones between the voiced frames' quartiles

    // YIN's answer for each spectral frame (SpectrumHop samples) from the first it
    // judged, in MIDI notes; 0 where it heard no clear pitch.
    int FirstTrackFrame = 0;
    std::vector<float> Track;

    // Whether the pitch holds at Midi in the frames just after frame (a spectral
    // frame): false where there is no clear pitch or no track.
    bool HoldsAfter(int frame) const;
};

// Runs aubio's YIN over mono (at AnalysisRate) from the loudest moment on and
// takes the median pitch of the frames YIN is confident about. A single note has
// a clear pitch through most of its sounding frames, and that pitch holds still.
TNotePitch EstimateNotePitch(const std::vector<float>& mono);

// The pitch class (0 = C … 11 = B) nearest to a MIDI note number.
int PitchClassOfMidi(double midi);
