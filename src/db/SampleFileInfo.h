#pragma once

// The properties the library records of one sample file; 0 means "none".
struct TSampleFileInfo {
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    int Duration = 0; // milliseconds
    double Tempo = 0;
    int RootNote = 0;
    int TimeSigNumerator = 0;
    int TimeSigDenominator = 0;
};
