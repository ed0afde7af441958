/*
 * Declares the exception raised by failed precondition checks, and a class of static checks whose
 * descriptions and method name are optional and only shape the message text.
 */
#pragma once

#include "core/Exception.h"

class EChCheckFailed : public Exception {
public:
    using Exception::Exception;
};

// Precondition checks: each returns when its condition holds and raises
// EChCheckFailed with a readable message otherwise.
class TChCheck {
public:
    // IsAssigned takes any pointer as const void* and tests it only for null.
    static void IsAssigned(const void* Value, const QString& ValueDescr = {}, const QString& MethodName = {});
    static void IsNotEmpty(const QString& Value, const QString& ValueDescr = {},
                           const QString& MethodName = {});
    static void IsGreaterThanOrEqualTo(int Value, int ComparisonValue, const QString& ValueDescr = {},
                                       const QString& ComparisonValueDescr = {},
                                       const QString& MethodName = {});
    static void IsBetweenOrEqualTo(int Value, int LowComparisonValue, int HighComparisonValue,
                                   const QString& ValueDescr = {},
                                   const QString& LowComparisonValueDescr = {},
                                   const QString& HighComparisonValueDescr = {},
                                   const QString& MethodName = {});

private:
    // Marked noreturn because it always throws; the checks rely on this to return only when their
    // condition holds.
    [[noreturn]] static void Fail(const QString& valueText, const QString& conditionText,
                                  const QString& MethodName);
    static QString Describe(const QString& description, int value);
};
