#pragma once

#include <QString>
#include <QStringList>
#include <utility>

// A place in the navigator: the captions of the nodes from "Library" down to
// it, one step each. A caption may hold any character, "\" included, so a place
// is built from its steps and never by splitting a joined text. Settings and the
// library keep it as its stored text, which gives back every step exactly.
class TNavigatorPlace {
public:
    TNavigatorPlace() = default;
    explicit TNavigatorPlace(QStringList steps) : FSteps(std::move(steps)) {}

    // The navigator's top node.
    static TNavigatorPlace Library();
    // The place a stored text names. A text that is no stored list was written
    // by an earlier version, which joined the steps with "\": it is read as that
    // version read it, so it opens the place it opened then.
    static TNavigatorPlace FromStoredText(const QString& text);

    const QStringList& Steps() const { return FSteps; }
    bool IsEmpty() const { return FSteps.isEmpty(); }
    // The caption of the place's own node; empty for no place.
    QString Caption() const;
    TNavigatorPlace Child(const QString& caption) const;
    // The place of the first count steps.
    TNavigatorPlace Leading(qsizetype count) const;
    // The place one step up; none above "Library".
    TNavigatorPlace Parent() const;

    // A JSON array of the steps: any caption comes back exactly, and no text an
    // earlier version wrote (its places start with "Library") reads as one.
    QString StoredText() const;
    // The steps as the user reads a place: joined by "\".
    QString DisplayText() const;

    friend bool operator==(const TNavigatorPlace&, const TNavigatorPlace&) = default;

private:
    QStringList FSteps;
};
