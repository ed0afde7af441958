#pragma once

#include <QString>

// Counts the times a file is written whole from the moment this is made, as the
// kernel reports them: a finished file linked or renamed into place, or a file
// closed after writing in place. Between two of them lies what a program killed
// at that moment would have left on disk.
class TFileReplacements {
public:
    explicit TFileReplacements(const QString& path);
    ~TFileReplacements();
    TFileReplacements(const TFileReplacements&) = delete;
    TFileReplacements& operator=(const TFileReplacements&) = delete;

    // The writes reported since the last call (or since this was made).
    int Take();

private:
    int FNotify = -1;
    QByteArray FName;
};
