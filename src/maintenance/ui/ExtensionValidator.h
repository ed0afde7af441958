#pragma once

#include <QValidator>

// A custom file type's extension as it is typed: 1 to 20 letters and digits,
// letters made lower case; every other character (the dot too) is refused.
class TExtensionValidator : public QValidator {
    Q_OBJECT
public:
    static constexpr int MaxLength = 20;

    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
