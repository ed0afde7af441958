#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: one page at a time, with links between the pages; Escape closes it.
class THelpViewerForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewerForm(QWidget* parent = nullptr);

    void ShowPage(const QString& fileName);
    // Puts the window's centre on the centre of window (when there is one).
    void CentreOver(const QWidget* window);
    QString CurrentPage() const;

private:
    QTextBrowser* FBrowser;
};
