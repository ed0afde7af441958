#pragma once

#include <QLabel>

// A one-line label that cuts its text in the middle when it is too wide, so that
// both the start and the end of a long path stay readable. text() stays whole.
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
