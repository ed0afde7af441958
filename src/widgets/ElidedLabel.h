#pragma once

#include <QLabel>

// A one-line label that cuts its text when it is too wide: by default in the
// middle, so that both the start and the end of a long path stay readable.
// text() stays whole. The text is shown as plain text (ampersands and all).
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode FMode;
};
