# Every dependency comes from Debian packages (scripts/deps.sh installs them).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Concurrent DBus Network Svg)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
# Only the tests and the benchmarks use these.
if(BUILD_TESTING OR CRATEON_BENCHMARKS)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(SndFile REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
pkg_check_modules(PortAudio REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(Soxr REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(Alsa REQUIRED IMPORTED_TARGET alsa)
# The preview's time stretching and pitch shifting (src/audio).
pkg_check_modules(RubberBand REQUIRED IMPORTED_TARGET rubberband)
# The preview's song tempo and beat from a Link session (src/preview): header-only, with standalone asio.
find_package(AbletonLink REQUIRED CONFIG)
# GCC warns that ThreadSanitizer does not model the fences in Link's lock-free
# parts; what our code shares with Link's threads goes through its locks and
# Qt's event queue, which it does see.
if(CRATEON_SANITIZE STREQUAL "thread")
  set_property(TARGET Ableton::Link APPEND PROPERTY INTERFACE_COMPILE_OPTIONS -Wno-tsan)
endif()
# The content analysis (src/analysis): onsets, pitch and MFCC; loudness; chroma for keys.
pkg_check_modules(Aubio REQUIRED IMPORTED_TARGET aubio)
pkg_check_modules(Ebur128 REQUIRED IMPORTED_TARGET libebur128)
# qm-dsp ships no pkg-config file: its headers sit in include/qm-dsp.
find_path(QmDsp_INCLUDE_DIR dsp/chromagram/Chromagram.h PATH_SUFFIXES qm-dsp REQUIRED)
find_library(QmDsp_LIBRARY qm-dsp REQUIRED)
add_library(QmDsp::QmDsp UNKNOWN IMPORTED)
set_target_properties(QmDsp::QmDsp PROPERTIES IMPORTED_LOCATION ${QmDsp_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${QmDsp_INCLUDE_DIR})
