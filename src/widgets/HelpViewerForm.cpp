/*
 * Builds a top-level help window around a QTextBrowser with Back, Forward and Contents buttons;
 * ShowPage loads a local file and brings the window to the front, and CentreOver places it.
 */
#include "widgets/HelpViewerForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpViewerForm::THelpViewerForm(QWidget* parent)
    : QWidget(parent, Qt::Window), FBrowser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpViewerForm"));
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" Help"));
    // Closing deletes the window; THelpFile holds it through a QPointer, which then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 560);
    FBrowser->setObjectName(QStringLiteral("brwPage"));
    FBrowser->setOpenExternalLinks(true);

    auto* btnBack = new QPushButton(tr("&Back"), this);
    auto* btnForward = new QPushButton(tr("&Forward"), this);
    auto* btnContents = new QPushButton(tr("&Contents"), this);
    connect(btnBack, &QPushButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(btnForward, &QPushButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(btnContents, &QPushButton::clicked, this,
            [this] { FBrowser->setSource(FBrowser->source().resolved(QUrl(QStringLiteral("index.html")))); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, btnBack, &QPushButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, btnForward, &QPushButton::setEnabled);
    // Both start disabled; the browser's availability signals enable them once there is history to
    // move through.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(btnForward);
    buttons->addWidget(btnContents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FBrowser);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void THelpViewerForm::CentreOver(const QWidget* window) {
    if (window)
        move(window->frameGeometry().center() -
             QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void THelpViewerForm::ShowPage(const QString& fileName) {
    FBrowser->setSource(QUrl::fromLocalFile(fileName));
    show();
    raise();
    activateWindow();
}

QString THelpViewerForm::CurrentPage() const {
    return FBrowser->source().toLocalFile();
}
