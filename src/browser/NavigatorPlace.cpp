/*
 * Builds and converts navigator places. FromStoredText reads either a JSON array of captions or a
 * text joined with backslashes. Child, Leading and Parent derive new places by copying and
 * trimming the step list, and StoredText and DisplayText write it back out.
 */
#include "browser/NavigatorPlace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <optional>

namespace {

const QString DisplayDelimiter = QStringLiteral("\\");

// The steps of a stored list; none when the text is not a JSON array of texts.
std::optional<QStringList> StoredSteps(const QString& text) {
    // Only a text opening with "[" is parsed, so a backslash-joined text goes straight to the
    // split.
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList steps;
    for (const QJsonValue& step : document.array()) {
        // One non-string element rejects the whole array, and FromStoredText then splits the text
        // on "\" instead.
        if (!step.isString())
            return std::nullopt;
        steps.append(step.toString());
    }
    return steps;
}

} // namespace

TNavigatorPlace TNavigatorPlace::Library() {
    return TNavigatorPlace({QStringLiteral("Library")});
}

TNavigatorPlace TNavigatorPlace::FromStoredText(const QString& text) {
    // An empty text gives no place, not the single empty step that split would produce.
    // "Library\Format\Bits" splits into three steps.
    if (std::optional<QStringList> steps = StoredSteps(text))
        return TNavigatorPlace(std::move(*steps));
    // Empty steps stay: no node has an empty caption, so such a text leads
    // nowhere, as it did before.
    return text.isEmpty() ? TNavigatorPlace() : TNavigatorPlace(text.split(DisplayDelimiter));
}

QString TNavigatorPlace::Caption() const {
    return FSteps.isEmpty() ? QString() : FSteps.last();
}

TNavigatorPlace TNavigatorPlace::Child(const QString& caption) const {
    QStringList steps = FSteps;
    steps.append(caption);
    return TNavigatorPlace(std::move(steps));
}

TNavigatorPlace TNavigatorPlace::Leading(qsizetype count) const {
    return TNavigatorPlace(FSteps.mid(0, count));
}

TNavigatorPlace TNavigatorPlace::Parent() const {
    // A one-step place such as ["Library"] has no parent and gives an empty place;
    // ["Library","Format"] gives ["Library"].
    return FSteps.size() > 1 ? Leading(FSteps.size() - 1) : TNavigatorPlace();
}

QString TNavigatorPlace::StoredText() const {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(FSteps)).toJson(QJsonDocument::Compact));
}

QString TNavigatorPlace::DisplayText() const {
    return FSteps.join(DisplayDelimiter);
}
