/*
 * Implements the precondition checks: each tests its condition and, on failure, hands a value text
 * and a condition text to Fail, which builds the message and throws EChCheckFailed. Describe
 * attaches the number to a description for the two range checks.
 */
#include "core/CclCheck.h"

void TChCheck::IsAssigned(const void* Value, const QString& ValueDescr, const QString& MethodName) {
    if (!Value)
        Fail(ValueDescr, QStringLiteral("Must be Assigned"), MethodName);
}

void TChCheck::IsNotEmpty(const QString& Value, const QString& ValueDescr, const QString& MethodName) {
    if (Value.isEmpty())
        Fail(ValueDescr, QStringLiteral("Must not be an empty String"), MethodName);
}

void TChCheck::IsGreaterThanOrEqualTo(int Value, int ComparisonValue, const QString& ValueDescr,
                                      const QString& ComparisonValueDescr, const QString& MethodName) {
    if (Value < ComparisonValue)
        Fail(Describe(ValueDescr, Value),
             QStringLiteral("Must be greater than or equal to ") +
                 Describe(ComparisonValueDescr, ComparisonValue),
             MethodName);
}

void TChCheck::IsBetweenOrEqualTo(int Value, int LowComparisonValue, int HighComparisonValue,
                                  const QString& ValueDescr, const QString& LowComparisonValueDescr,
                                  const QString& HighComparisonValueDescr, const QString& MethodName) {
    // Both bounds are inclusive: with 1 and 10, the values 1 and 10 pass, while 0 and 11 fail.
    if (Value < LowComparisonValue || Value > HighComparisonValue)
        Fail(Describe(ValueDescr, Value),
             QStringLiteral("Must be between or equal to ") +
                 Describe(LowComparisonValueDescr, LowComparisonValue) + QStringLiteral(" and ") +
                 Describe(HighComparisonValueDescr, HighComparisonValue),
             MethodName);
}

QString TChCheck::Describe(const QString& description, int value) {
    return description + QStringLiteral(" (") + QString::number(value) + QLatin1Char(')');
}

void TChCheck::Fail(const QString& valueText, const QString& conditionText, const QString& MethodName) {
    // A failed IsGreaterThanOrEqualTo(3, 5, "Count", "Limit", "Load") gives "Load : Count (3)
    // failed test : Must be greater than or equal to Limit (5)". With no method name the prefix is
    // left out, and an empty value text becomes "Unnamed Value".
    const QString prefix = MethodName.isEmpty() ? QString() : MethodName + QStringLiteral(" : ");
    const QString subject = valueText.isEmpty() ? QStringLiteral("Unnamed Value") : valueText;
    throw EChCheckFailed(prefix + subject + QStringLiteral(" failed test : ") + conditionText);
}
