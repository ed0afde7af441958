/*
 * Gives menu entries access keys. AssignAccessKeys collects the keys already held by visible
 * entries, then gives the other entries keys through TKeyMatching, a matching of entries to
 * letters that never uses a taken letter. Each entry's "&" is inserted at the position that
 * Candidates recorded for its letter. KeepAccessKeys hooks the assignment to the menu's
 * aboutToShow once, marked by a dynamic property, and every run extends the hook to the submenus
 * present at that time.
 */
#include "widgets/AccessKeys.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QSet>

namespace {

// This dynamic property marks a menu as hooked, so repeated KeepAccessKeys calls connect only
// once.
const char* const KeptProperty = "crateonAccessKeysKept";

struct TCandidate {
    QChar Key; // in lower case
    // The index in the text where "&" is inserted to mark this key.
    qsizetype At;
};

// The characters an access key may go to, word starts first, each key once; a
// shown "&" ("&&") is skipped whole.
QList<TCandidate> Candidates(const QString& text) {
    QList<TCandidate> starts;
    QList<TCandidate> others;
    QSet<QChar> seen;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // The character after "&" is skipped, so "&&" is passed over whole and a letter
            // already marked is not offered again.
            ++i;
            continue;
        }
        if (!text[i].isLetterOrNumber())
            continue;
        // For example, "Save As" yields s at 0, a at 5, v at 2 and e at 3. The later a and s are
        // dropped as duplicates.
        const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
        (wordStart ? starts : others).append({text[i].toLower(), i});
    }
    QList<TCandidate> unique;
    // Word starts come first, so a letter keeps its word-start position when it also occurs inside
    // a word.
    for (const TCandidate& candidate : starts + others)
        if (!seen.contains(candidate.Key)) {
            seen.insert(candidate.Key);
            unique.append(candidate);
        }
    return unique;
}

// Finds entry a key, moving an earlier entry to another of its keys where
// that frees one (augmenting paths): as many entries get a key as can.
class TKeyMatching {
public:
    TKeyMatching(const QList<QList<TCandidate>>& candidates, const QSet<QChar>& fixed)
        : FCandidates(candidates), FFixed(fixed) {}

    QHash<QChar, int> Match() {
        for (int entry = 0; entry < FCandidates.size(); ++entry) {
            // Visited letters are reset for each entry. Within one search each letter is tried at
            // most once, which bounds the recursion.
            FVisited.clear();
            Claim(entry);
        }
        return FOwner;
    }

private:
    bool Claim(int entry) {
        for (const TCandidate& candidate : FCandidates[entry]) {
            // Letters already held by keyed entries are never offered.
            if (FFixed.contains(candidate.Key) || FVisited.contains(candidate.Key))
                continue;
            FVisited.insert(candidate.Key);
            // A free letter is claimed at once. A held letter is claimed only if its holder can
            // move to another letter, found recursively. For example, with entries "Ab" and "A",
            // the first takes a; the second's search then moves the first to b and takes a.
            if (!FOwner.contains(candidate.Key) || Claim(FOwner[candidate.Key])) {
                FOwner[candidate.Key] = entry;
                return true;
            }
        }
        return false;
    }

    // These members are held by reference, so the matcher must not outlive its inputs; in
    // AssignAccessKeys it is a temporary.
    const QList<QList<TCandidate>>& FCandidates;
    const QSet<QChar>& FFixed;
    QHash<QChar, int> FOwner;
    QSet<QChar> FVisited;
};

} // namespace

QChar AccessKey(const QString& text) {
    // A trailing "&" has no key. For example, "Save &As" gives a, and "Fish && &Chips" skips the
    // "&&" and gives c.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i;
        }
    return {};
}

QString MenuText(const QString& name) {
    // For example, "R&B" becomes "R&&B".
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void AssignAccessKeys(QMenu& menu) {
    QSet<QChar> taken;
    QList<QAction*> without;
    for (QAction* entry : menu.actions()) {
        // Separators and hidden entries neither hold nor receive keys.
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        if (const QChar key = AccessKey(entry->text()); !key.isNull())
            taken.insert(key);
        else
            without.append(entry);
    }
    QList<QList<TCandidate>> candidates;
    for (const QAction* entry : without)
        candidates.append(Candidates(entry->text()));
    const QHash<QChar, int> owners = TKeyMatching(candidates, taken).Match();
    for (auto owner = owners.begin(); owner != owners.end(); ++owner) {
        QAction* entry = without[owner.value()];
        // The marker position comes from the entry's own candidate for the matched letter.
        for (const TCandidate& candidate : candidates[owner.value()])
            if (candidate.Key == owner.key())
                entry->setText(entry->text().insert(candidate.At, QLatin1Char('&')));
    }
    // The hook is added to submenus even if the menu itself is only filled here.
    for (QAction* entry : menu.actions())
        if (QMenu* submenu = entry->menu())
            KeepAccessKeys(*submenu);
}

void KeepAccessKeys(QMenu& menu) {
    if (menu.property(KeptProperty).toBool())
        return;
    menu.setProperty(KeptProperty, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { AssignAccessKeys(menu); });
}
