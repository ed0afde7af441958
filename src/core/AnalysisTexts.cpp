/*
 * Turns the content analysis's stored values into display text and back. Key indexes run from 0 to
 * 23, pitch classes from 0 to 11, and out-of-range values give empty text. Sound categories come
 * from one fixed table that pairs stored names with captions and fixes their order.
 */
#include "core/AnalysisTexts.h"

#include "core/CRUtils.h"

#include <array>

namespace {

struct TCategoryText {
    const char* Stored;
    const char* Caption;
};

// The order here is the order SoundCategoryNames returns.
constexpr std::array<TCategoryText, 10> Categories{{{"kick", "Kick"},
                                                    {"snare", "Snare"},
                                                    {"rim", "Rim"},
                                                    {"hihat", "Hi-hat"},
                                                    {"tom", "Tom"},
                                                    {"cymbal", "Cymbal"},
                                                    {"clap", "Clap"},
                                                    {"percussion", "Percussion"},
                                                    {"bass", "Bass"},
                                                    {"other", "Other"}}};

} // namespace

QString KeyIndexToText(int keyIndex) {
    // For example, 14 gives pitch class 2's name plus " minor", and 3 gives pitch class 3's name
    // plus " major".
    if (keyIndex < 0 || keyIndex >= KeyCount)
        return {};
    return RootNoteToText(keyIndex % 12) +
           (keyIndex >= 12 ? QStringLiteral(" minor") : QStringLiteral(" major"));
}

int KeyIndexFromText(const QString& text) {
    // Each letter's position is its semitone above C, and spaces fill the sharp positions, so "E"
    // is at 4 and "F" at 5.
    static const QString letters = QStringLiteral("C D EF G A B");
    QString rest = text.trimmed().toLower();
    if (rest.isEmpty())
        return -1;
    int tonic = int(letters.indexOf(rest[0].toUpper()));
    // A leading space would match one of the filler positions, so it must not count as a letter.
    if (tonic < 0 || rest[0] == QLatin1Char(' '))
        return -1;
    rest.remove(0, 1);
    // Text is lowercased first, so a "b" right after the letter is a flat. For "Ebmin", "E" gives
    // 4, the flat gives 3, and "min" adds 12, returning 15. For "bb", the first "b" is the note B
    // (11) and the second a flat, giving 10.
    if (rest.startsWith(QLatin1Char('#')))
        ++tonic;
    else if (rest.startsWith(QLatin1Char('b')))
        --tonic;
    if (rest.startsWith(QLatin1Char('#')) || rest.startsWith(QLatin1Char('b')))
        rest.remove(0, 1);
    rest = rest.trimmed();
    const bool minor =
        rest == QLatin1String("m") || rest == QLatin1String("min") || rest == QLatin1String("minor");
    const bool major = rest.isEmpty() || rest == QLatin1String("maj") || rest == QLatin1String("major");
    if (!minor && !major)
        return -1;
    // Adding 12 wraps accidentals past the ends: "Cb" gives -1, which becomes 11, and "B#" gives
    // 12, which becomes 0.
    return (tonic + 12) % 12 + (minor ? 12 : 0);
}

QString PitchClassToText(int pitchClass) {
    return pitchClass >= 0 && pitchClass < 12 ? RootNoteToText(pitchClass) : QString();
}

QString KeyOrNoteText(int keyIndex, int pitchClass) {
    const QString key = KeyIndexToText(keyIndex);
    return key.isEmpty() ? PitchClassToText(pitchClass) : key;
}

const QStringList& SoundCategoryNames() {
    // The list is built once on first call from the table and shared afterwards.
    static const QStringList names = [] {
        QStringList list;
        for (const TCategoryText& category : Categories)
            list.append(QString::fromLatin1(category.Stored));
        return list;
    }();
    return names;
}

QString SoundCategoryCaption(const QString& storedName) {
    for (const TCategoryText& category : Categories)
        if (storedName == QLatin1String(category.Stored))
            return QString::fromLatin1(category.Caption);
    return storedName;
}

QString LoudnessToText(const std::optional<double>& lufs, bool measured) {
    if (!measured)
        return {};
    // When measured, a missing level also reads "silent".
    if (!lufs || *lufs < SilenceLufs)
        return QStringLiteral("silent");
    return QString::number(*lufs, 'f', 1);
}

QString ValueSourceText(int source) {
    switch (source) {
    case 1:
        return QStringLiteral("detected");
    case 2:
        return QStringLiteral("file");
    case 3:
        return QStringLiteral("yours");
    default:
        return {};
    }
}
