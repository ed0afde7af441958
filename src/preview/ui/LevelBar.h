#pragma once

#include "preview/PreviewColors.h"

#include <QWidget>

// A horizontal level bar of lit and unlit segments, lit from the left in
// proportion to Value / Maximum.
class TLevelBar : public QWidget {
public:
    explicit TLevelBar(QWidget* parent = nullptr);

    int Maximum() const { return FMaximum; }
    void SetMaximum(int Value);
    int Value() const { return FValue; }
    void SetValue(int Value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FMaximum = 100;
    int FValue = 0;
    TPreviewColors FColors;
};
