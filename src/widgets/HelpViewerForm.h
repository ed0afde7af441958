#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: one page at a time, with links between the pages.
class THelpViewerForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewerForm(QWidget* parent = nullptr);

    void ShowPage(const QString& fileName);
    QString CurrentPage() const;

private:
    QTextBrowser* FBrowser;
};
