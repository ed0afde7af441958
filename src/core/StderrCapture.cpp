/*
 * Redirects the process's stderr descriptor into a temporary file until Finish restores it and
 * returns what was written. Finish can be called more than once; after the first call it returns
 * empty text.
 */
#include "core/StderrCapture.h"

#include <QByteArray>
#include <unistd.h>

TStderrCapture::TStderrCapture() {
    // Flushing first sends already buffered output to the real stderr rather than into the
    // capture.
    std::fflush(stderr);
    // A temporary file rather than a pipe: a pipe would block a chatty writer once full.
    FCapture = std::tmpfile();
    // If no temporary file can be made, nothing is redirected and Finish returns empty text.
    FSavedDescriptor = FCapture ? ::dup(STDERR_FILENO) : -1;
    if (FSavedDescriptor >= 0)
        ::dup2(::fileno(FCapture), STDERR_FILENO);
}

TStderrCapture::~TStderrCapture() {
    Finish();
}

QString TStderrCapture::Finish() {
    QByteArray text;
    if (FSavedDescriptor >= 0) {
        std::fflush(stderr);
        ::dup2(FSavedDescriptor, STDERR_FILENO);
        ::close(FSavedDescriptor);
        FSavedDescriptor = -1;
        std::rewind(FCapture);
        char buffer[4096];
        size_t read = 0;
        // Reading stops once about 1 MiB has been collected. The size is checked before each
        // 4096-byte append, so the result can exceed 1 MiB by up to one buffer.
        while ((read = std::fread(buffer, 1, sizeof(buffer), FCapture)) > 0 && text.size() < 1 << 20)
            text.append(buffer, qsizetype(read));
    }
    if (FCapture) {
        std::fclose(FCapture);
        FCapture = nullptr;
    }
    return QString::fromLocal8Bit(text);
}
