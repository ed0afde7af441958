/*
 * Builds a similar-samples place's caption and list condition, and converts it to and from a
 * compact JSON object with the keys "sample", "name" and "nearest". That JSON text is the form the
 * settings store keeps.
 */
#include "browser/SimilarPlace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

QString TSimilarPlace::Caption() const {
    return QStringLiteral("Similar to ") + SampleName;
}

// Identifiers are numbers the program made, never the user's text: the list is
// written into the statement as it is.
QString TSimilarPlace::SampleFilter() const {
    // With no neighbours the condition is the constant 0, which no row meets, so the list shows
    // nothing rather than every sample.
    if (Nearest.empty())
        return QStringLiteral("0");
    QStringList ids;
    ids.reserve(qsizetype(Nearest.size()));
    for (const qint64 id : Nearest)
        ids.append(QString::number(id));
    // Three neighbours 7, 12 and 40 give "ID IN (7,12,40)".
    return QStringLiteral("ID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TSimilarPlace::StoredText() const {
    QJsonArray nearest;
    for (const qint64 id : Nearest)
        nearest.append(id);
    const QJsonObject object{{QStringLiteral("sample"), Sample},
                             {QStringLiteral("name"), SampleName},
                             {QStringLiteral("nearest"), nearest}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<TSimilarPlace> TSimilarPlace::FromStoredText(const QString& text) {
    // Text that does not parse gives a null document whose object is empty, so the checks below
    // reject it as well.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject object = document.object();
    const QJsonValue sample = object.value(QStringLiteral("sample"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    // The sample must be a JSON number and the name a non-empty string; "nearest" may be missing,
    // and any of its entries that are not numbers are skipped.
    if (!sample.isDouble() || !name.isString() || name.toString().isEmpty())
        return std::nullopt;
    TSimilarPlace place;
    place.Sample = sample.toInteger();
    place.SampleName = name.toString();
    for (const QJsonValue& id : object.value(QStringLiteral("nearest")).toArray())
        if (id.isDouble())
            place.Nearest.push_back(id.toInteger());
    return place;
}
