/*
 * Captures the current thread's call stack with execinfo's backtrace and makes each raw symbol
 * line readable through the C++ ABI demangler. CurrentBacktrace takes up to 64 addresses and one
 * symbol string per address, and passes each string through DemangledFrame, which uses
 * DemangledTypeName.
 */
#include "core/Backtrace.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

QString DemangledTypeName(const char* mangledName) {
    if (!mangledName)
        return QStringLiteral("unknown");
    int status = 0;
    // __cxa_demangle returns malloc'd memory, hence the free deleter; on failure status is nonzero
    // and the mangled text comes back as given.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangledName);
}

// Frames come as "binary(mangled+offset) [address]"; the mangled part is made readable.
static QString DemangledFrame(const char* frame) {
    const QString text = QString::fromUtf8(frame);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus <= open + 1)
        return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toUtf8();
    return text.left(open + 1) + DemangledTypeName(mangled.constData()) + text.mid(plus);
}

QStringList CurrentBacktrace(int skipFrames) {
    void* addresses[64];
    const int count = backtrace(addresses, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(addresses, count), &std::free);
    QStringList frames;
    // Starting at skipFrames + 1 leaves out this function's own frame: with skipFrames 2 and count
    // 10, frames 3 to 9 are returned. A null symbols array yields an empty list.
    for (int i = skipFrames + 1; symbols && i < count; ++i)
        frames.append(DemangledFrame(symbols.get()[i]));
    return frames;
}
