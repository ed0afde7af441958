#pragma once

#include "audio/AudioDecoder.h"

#include <QString>

// The engine's error vocabulary: a code and its fixed text.
QString AudioErrorText(int code);

// Raises EAudioEngine with Message + " [" + the code's text + "]", or the text alone
// when Message is empty.
[[noreturn]] void RaiseAudioError(const QString& Message, TAudioError code);
