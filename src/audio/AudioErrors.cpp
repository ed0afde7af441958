#include "audio/AudioErrors.h"

#include "audio/AudioEngine.h"

// What happened, in the words a user reads in a message or the scan summary.
QString AudioErrorText(TAudioError code) {
    switch (code) {
    case TAudioError::Memory:
        return QStringLiteral("There is not enough memory");
    case TAudioError::FileOpen:
        return QStringLiteral("A problem occurred attempting to open the file");
    case TAudioError::Driver:
        return QStringLiteral("No audio output device could be opened");
    case TAudioError::Handle:
        return QStringLiteral("No stream is open");
    case TAudioError::Position:
        return QStringLiteral("The position lies outside the stream");
    case TAudioError::Init:
        return QStringLiteral("The audio output has not been started");
    case TAudioError::IllegalParameter:
        return QStringLiteral("An illegal parameter was specified");
    case TAudioError::Device:
        return QStringLiteral("There is no audio output device with this number");
    case TAudioError::NotPlaying:
        return QStringLiteral("The stream is not playing");
    case TAudioError::Decode:
        return QStringLiteral("The stream was opened for reading, not for playing");
    case TAudioError::FileFormat:
        return QStringLiteral("The format of this file is unsupported or the file may be corrupt");
    case TAudioError::Codec:
        return QStringLiteral("The file's encoding cannot be decoded");
    case TAudioError::Unknown:
        break;
    }
    return QStringLiteral("An unexpected error occurred");
}

void RaiseAudioError(const QString& Message, TAudioError code) {
    const QString text = AudioErrorText(code);
    throw EAudioEngine(Message.isEmpty() ? text : Message + QStringLiteral(" [") + text + QLatin1Char(']'));
}
