/*
 * Turns the engine's error codes into fixed message texts and raises them as EAudioEngine. The
 * table is a static hash built on first use. A code it lacks gets the generic unknown-error text,
 * so every integer yields some message.
 */
#include "audio/AudioErrors.h"

#include "audio/AudioEngine.h"

#include <QHash>

// Keys are integer codes. The numbers missing from the table, such as 10 to 13 and 15 to 17, fall
// through to the default text.
QString AudioErrorText(int code) {
    // A function-local static is initialised only once, even when several threads make the first
    // call at the same time.
    static const QHash<int, QString> texts = {
        {1, QStringLiteral("BASS_ERROR_MEM - Memory error")},
        {2, QStringLiteral("BASS_ERROR_FILEOPEN - A problem occurred attempting to open the file")},
        {3, QStringLiteral("BASS_ERROR_DRIVER - Unable to obtain a free sound driver")},
        {4, QStringLiteral("BASS_ERROR_BUFLOST - The sample buffer was lost")},
        {5, QStringLiteral("BASS_ERROR_HANDLE - Invalid handle")},
        {6, QStringLiteral(
                "BASS_ERROR_FORMAT - The format of this sample is unsupported or the file may be corrupt")},
        {7, QStringLiteral("BASS_ERROR_POSITION - Invalid position")},
        {8, QStringLiteral("BASS_ERROR_INIT - BASS_Init has not been successfully called")},
        {9, QStringLiteral("BASS_ERROR_START - BASS_Start has not been successfully called")},
        {14, QStringLiteral("BASS_ERROR_ALREADY - Already initialized/paused/whatever")},
        {18, QStringLiteral("BASS_ERROR_NOCHAN - Can't get a free channel")},
        {19, QStringLiteral("BASS_ERROR_ILLTYPE - An illegal type was specified")},
        {20, QStringLiteral("BASS_ERROR_ILLPARAM - An illegal parameter was specified")},
        {21, QStringLiteral("BASS_ERROR_NO3D - No 3D support")},
        {22, QStringLiteral("BASS_ERROR_NOEAX - No EAX support")},
        {23, QStringLiteral("BASS_ERROR_DEVICE - Illegal device number")},
        {24, QStringLiteral("BASS_ERROR_NOPLAY - Not playing")},
        {25, QStringLiteral("BASS_ERROR_FREQ - Illegal sample rate")},
        {27, QStringLiteral("BASS_ERROR_NOTFILE - The stream is not a file stream")},
        {29, QStringLiteral("BASS_ERROR_NOHW - No hardware voices available")},
        {31, QStringLiteral("BASS_ERROR_EMPTY - The MOD music has no sequence data")},
        {32, QStringLiteral("BASS_ERROR_NONET - No internet connection could be opened")},
        {33, QStringLiteral("BASS_ERROR_CREATE - It was not possible to create the file")},
        {34, QStringLiteral("BASS_ERROR_NOFX - Effects are not enabled")},
        {37, QStringLiteral("BASS_ERROR_NOTAVAIL - Requested data is not available")},
        {38, QStringLiteral("BASS_ERROR_DECODE - The channel is a \"decoding channel\"")},
        {39, QStringLiteral("BASS_ERROR_DX - A sufficient DirectX version is not installed")},
        {40, QStringLiteral("BASS_ERROR_TIMEOUT - Connection timed out")},
        {41, QStringLiteral(
                 "BASS_ERROR_FILEFORM - The format of this file is unsupported or the file may be corrupt")},
        {42, QStringLiteral("BASS_ERROR_SPEAKER - Unavailable speaker")},
        {43, QStringLiteral("BASS_ERROR_VERSION - Invalid BASS version (used by add-ons)")},
        {44, QStringLiteral("BASS_ERROR_CODEC - Codec is not available/supported")},
        {45, QStringLiteral("BASS_ERROR_ENDED - The channel/file has ended")},
        {46, QStringLiteral("BASS_ERROR_BUSY - The device is busy")},
    };
    // QHash::value returns the second argument for an absent key, so code 10 gives the
    // unknown-error text.
    return texts.value(code, QStringLiteral("BASS_ERROR_UNKNOWN - An unexpected error occurred"));
}

void RaiseAudioError(const QString& Message, TAudioError code) {
    // The TAudioError enumerator is looked up by its integer value. Its numbers must therefore
    // match the table's keys for a specific text to appear.
    const QString text = AudioErrorText(int(code));
    // An empty Message yields the code's text alone, with no brackets.
    throw EAudioEngine(Message.isEmpty() ? text : Message + QStringLiteral(" [") + text + QLatin1Char(']'));
}
