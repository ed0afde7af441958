#pragma once

#include <QChar>
#include <QString>

class QMenu;

// Access keys (the underlined letter of a menu entry, written "&" in its text).

// The access key of an entry's text in lower case, or a null character; "&&" is a shown "&".
QChar AccessKey(const QString& text);

// A name from the library as an entry's text: its "&" shown, never taken for an access key.
QString MenuText(const QString& name);

// Gives each entry of menu without an access key (submenus included) a letter
// of its own that no other entry of the menu has, the first letters of words
// first, as many entries as their letters allow.
void AssignAccessKeys(QMenu& menu);

// Assigns them whenever menu opens, after whatever fills it on opening, and in
// the submenus it holds then.
void KeepAccessKeys(QMenu& menu);
