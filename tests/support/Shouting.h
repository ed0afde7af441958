#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

// Words of four or more letters written all in capitals: a warning shouted at
// the user, which the program's texts never do.
inline QStringList ShoutedWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\b[A-Z]{4,}\\b"));
    QStringList words;
    for (auto match = word.globalMatch(text); match.hasNext();)
        words.append(match.next().captured());
    return words;
}

// The shouted words on every label and button of a window.
inline QStringList ShoutedWords(const QWidget& window) {
    QStringList words;
    for (const QLabel* label : window.findChildren<QLabel*>())
        words += ShoutedWords(label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        words += ShoutedWords(button->text());
    return words;
}
