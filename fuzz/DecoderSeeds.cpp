/*
 * Writes seed inputs for the decoder fuzz target into the folder given. Five files go through
 * libsndfile with one stereo 22050 Hz test signal, and four go through the encoder helper with a
 * 48000 Hz stereo signal. Each file is named only by its format's short name, which also appears
 * in the fuzz target's extension list.
 */
#include "support/AudioFiles.h"

#include <QDir>
#include <cstdio>
#include <sndfile.h>

// Writes a short file of each format the decoders read into the folder given, as
// the decoder fuzz target's first inputs.
int main(int argumentCount, char** arguments) {
    // Exactly one argument is accepted, the folder; anything else prints usage and exits with 2.
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", arguments[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(arguments[1]));
    // mkpath(".") creates the folder itself, along with any missing parents, before the files are
    // written into it.
    folder.mkpath(QStringLiteral("."));
    const TTestSignal signal{22050, 2, 2205};
    const struct {
        const char* Name;
        int Format;
    } sndFiles[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},   {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"caf", SF_FORMAT_CAF | SF_FORMAT_ALAW},
    };
    for (const auto& file : sndFiles)
        WriteSoundFile(folder.filePath(QString::fromLatin1(file.Name)), file.Format, signal);
    const struct {
        const char* Name;
        TEncoding Encoding;
    } encodedFiles[] = {
        {"mp3", {"mp3", "libmp3lame", -1, "id3v2_version=0"}},
        {"wma", {"asf", "wmav2"}},
        {"m4a", {"ipod", "aac"}},
        {"opus", {"ogg", "libopus"}},
    };
    for (const auto& file : encodedFiles)
        WriteEncodedFile(folder.filePath(QString::fromLatin1(file.Name)), file.Encoding, {48000, 2, 4800});
    return 0;
}
