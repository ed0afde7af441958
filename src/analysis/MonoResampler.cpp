/*
 * Converts a mono buffer between rates in one libsoxr call, returning the input unchanged when the
 * rates match or it is empty.
 */
#include "analysis/MonoResampler.h"

#include "core/Exception.h"

#include <cmath>
#include <soxr.h>

std::vector<float> ResampleMono(const std::vector<float>& mono, int fromRate, int toRate) {
    if (fromRate == toRate || mono.empty())
        return mono;
    const double ratio = double(toRate) / fromRate;
    // Room for the scaled length plus 16 frames of slack; e.g. 1000 samples from 44100 to 22050 Hz
    // gives 516.
    std::vector<float> out(size_t(std::ceil(double(mono.size()) * ratio)) + 16);
    size_t written = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_error_t error = soxr_oneshot(fromRate, toRate, 1, mono.data(), mono.size(), nullptr,
                                            out.data(), out.size(), &written, &io, &quality, nullptr);
    if (error)
        throw Exception(QStringLiteral("resampling failed: %1").arg(QString::fromUtf8(error)));
    // Trims to the frames libsoxr reports written.
    out.resize(written);
    return out;
}
