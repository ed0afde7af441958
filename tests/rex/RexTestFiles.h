#pragma once

#include <QByteArray>
#include <cstdint>

// Small REX2 files made by the tests, to show one fault at a time.
QByteArray RexChunk(const char* id, const QByteArray& payload);
QByteArray RexCat(const char* type, const QByteArray& chunks);

struct TRex2Fields {
    std::uint8_t Version = 2;
    std::uint16_t Bars = 1;
    std::uint8_t Beats = 0, Numerator = 4, Denominator = 4;
    std::uint32_t Tempo = 120000;
    std::uint8_t Channels = 1, Format = 3;
    std::uint32_t SampleRate = 44100, TotalFrames = 16, LoopStart = 0, LoopEnd = 16;
    // Enough bits for the 16 frames, and not enough for 257 stereo or 513 mono frames.
    QByteArray Sdat = QByteArray(64, char(0xFF));

    QByteArray Head() const;
    QByteArray Glob() const;
    QByteArray Sinf() const;
    // CAT REX2 { HEAD, GLOB, SINF, SDAT }
    QByteArray File() const;
};
