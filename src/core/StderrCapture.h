#pragma once

#include <QString>
#include <cstdio>

// Catches what libraries print to the standard error stream while it lives
// (sound-system probing prints dozens of lines there), so that it can go to the
// debug log instead. Only one may live at a time.
class TStderrCapture {
public:
    TStderrCapture();
    ~TStderrCapture();
    TStderrCapture(const TStderrCapture&) = delete;
    TStderrCapture& operator=(const TStderrCapture&) = delete;

    // Ends the capture and returns what was caught.
    QString Finish();

private:
    int FSavedDescriptor = -1;
    std::FILE* FCapture = nullptr;
};
