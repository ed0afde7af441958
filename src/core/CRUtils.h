#pragma once

#include "core/MessageBoxes.h"
#include "core/ShellUtils.h"

#include <QDateTime>
#include <QString>

// Text helpers and the display texts that every window uses for sample
// properties, so that a value reads the same everywhere.

QString TextBefore(const QString& Separator, const QString& Text);
QString TextAfter(const QString& Separator, const QString& Text);
QString PluralText(qint64 Count, const QString& SingularWord, const QString& PluralWord = {});
QString MakeBackupFileName(const QString& DatabaseFileName, const QDateTime& DateTime);

QString FileSizeToText(qint64 Size);
QString DurationToText(qint64 Milliseconds);
QString DurationToClockText(qint64 Seconds);
QString SampleRateToText(int SampleRate);
QString ChannelsToText(int Channels);
QString TempoToText(double Tempo);
QString TimeSignatureToText(int Numerator, int Denominator);
QString RootNoteToText(int Note);
QString IntegerToGroupedText(qint64 Value);
// Relative to Now, which callers other than tests leave at the current time.
QString DateTimeToFriendlyText(const QDateTime& DateTime,
                               const QDateTime& Now = QDateTime::currentDateTime());
