/*
 * Forwards the input box to one replaceable handler in a function-local static;
 * SetInputQueryHandler swaps it in and returns the old one.
 */
#include "core/InputQuery.h"

#include <utility>

namespace {

TInputQueryHandler& CurrentHandler() {
    static TInputQueryHandler handler;
    return handler;
}

} // namespace

TInputQueryHandler SetInputQueryHandler(TInputQueryHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

bool InputQuery(const QString& title, const QString& prompt, QString& value) {
    const TInputQueryHandler& handler = CurrentHandler();
    // With no handler the answer is Cancel: false, and value is left untouched.
    return handler && handler(title, prompt, value);
}
