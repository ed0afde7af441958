#pragma once

#include <aubio/aubio.h>
#include <memory>

// aubio's objects and vectors owned the C++ way: each pointer frees its object
// with the matching del_ function.
template <typename T, void (*Delete)(T*)> struct TAubioDeleter {
    void operator()(T* object) const { Delete(object); }
};

using TFvec = std::unique_ptr<fvec_t, TAubioDeleter<fvec_t, del_fvec>>;
using TCvec = std::unique_ptr<cvec_t, TAubioDeleter<cvec_t, del_cvec>>;
using TFft = std::unique_ptr<aubio_fft_t, TAubioDeleter<aubio_fft_t, del_aubio_fft>>;
using TSpectralDescriptor =
    std::unique_ptr<aubio_specdesc_t, TAubioDeleter<aubio_specdesc_t, del_aubio_specdesc>>;
using TMfcc = std::unique_ptr<aubio_mfcc_t, TAubioDeleter<aubio_mfcc_t, del_aubio_mfcc>>;
using TPitchDetector = std::unique_ptr<aubio_pitch_t, TAubioDeleter<aubio_pitch_t, del_aubio_pitch>>;
