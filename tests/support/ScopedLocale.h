#pragma once

#include <QLocale>

// Makes a locale the default for one scope, so that a failing test cannot leave it behind.
class TScopedLocale {
public:
    explicit TScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TScopedLocale() { QLocale::setDefault(FPrevious); }
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

private:
    QLocale FPrevious;
};
