/*
 * Checks a typed extension by lowering the input in place, then refusing it when it is longer than
 * MaxLength or holds any character outside a to z and 0 to 9. Empty input is Intermediate, so an
 * empty box is allowed while typing but never counts as Acceptable.
 */
#include "maintenance/ui/ExtensionValidator.h"

namespace {

bool IsExtensionCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

QValidator::State TExtensionValidator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos)
    input = input.toLower();
    if (input.size() > MaxLength || !std::all_of(input.begin(), input.end(), IsExtensionCharacter))
        return Invalid;
    return input.isEmpty() ? Intermediate : Acceptable;
}
