/*
 * Routes each help request to a page of an HTML help folder shown in a single help window. The
 * router registers itself as the process-wide instance and filters all application events, turning
 * F1 into ApplicationHelp, which picks the active modal or normal window; ShowHelpFor reads the
 * keyword property of that window's top-level window, and ShowTopic maps it to keyword.html,
 * falling back to index.html. The viewer is made on first use, centred over the main window and
 * reused; it deletes itself on close, after which the QPointer reads null and the next topic makes
 * a new one.
 */
#include "widgets/HelpFile.h"

#include "core/MessageBoxes.h"
#include "widgets/HelpViewerForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>

namespace {

// Set by the newest router's constructor and cleared only by that same router's destructor, so
// destroying an older router leaves a newer one registered.
THelpFile* CurrentHelpFile = nullptr;
const QString ContentsPage = QStringLiteral("index.html");

// The program's main window, or the active window where there is none.
const QWidget* MainWindow() {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<const QMainWindow*>(window) && window->isVisible())
            return window;
    return QApplication::activeWindow();
}

} // namespace

THelpFile::THelpFile(const QString& helpFolder, QObject* parent) : QObject(parent), FHelpFolder(helpFolder) {
    CurrentHelpFile = this;
    qApp->installEventFilter(this);
}

THelpFile::~THelpFile() {
    qApp->removeEventFilter(this);
    if (CurrentHelpFile == this)
        CurrentHelpFile = nullptr;
    // FViewer is a QPointer, so a viewer the user already closed, and that deleted itself, is null
    // here and not deleted twice.
    delete FViewer;
}

THelpFile* THelpFile::Instance() {
    return CurrentHelpFile;
}

THelpViewerForm* THelpFile::Viewer() const {
    return FViewer;
}

// Beside the program in the build tree, under share/ when installed.
QString THelpFile::DefaultHelpFolder() {
    return HelpFolderFor(QCoreApplication::applicationFilePath());
}

QString THelpFile::HelpFolderFor(const QString& programPath) {
    const QFileInfo program(programPath);
    const QString beside =
        program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".help");
    const QString installed = QDir::cleanPath(program.absolutePath() + QStringLiteral("/../share/") +
                                              program.completeBaseName() + QStringLiteral("/help"));
    // The folder beside the program wins when both hold index.html; for /opt/app/bin/tagger the
    // tries are /opt/app/bin/tagger.help, then /opt/app/share/tagger/help.
    for (const QString& folder : {beside, installed})
        if (QFileInfo(folder + QLatin1Char('/') + ContentsPage).isFile())
            return folder;
    return beside; // neither: the help router says the help is not available
}

void THelpFile::SetHelpKeyword(QWidget* window, const QString& keyword) {
    window->setProperty(KeywordProperty, keyword);
}

void THelpFile::ShowHelpOf(QWidget* window) {
    if (THelpFile* help = Instance())
        help->ShowHelpFor(window);
    else
        ShowError(QStringLiteral("The help file is not available."));
}

bool THelpFile::HelpFileExists() const {
    return QFileInfo(FHelpFolder + QLatin1Char('/') + ContentsPage).isFile();
}

bool THelpFile::ApplicationHelp(int Command, qintptr Data, bool& CallHelp) {
    CallHelp = false;
    ShowHelpFor(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                  : QApplication::activeWindow());
    return true;
}

void THelpFile::ShowHelpFor(QWidget* window) {
    // window() climbs to the top-level window, so a request from any child widget uses its
    // dialog's keyword.
    const QWidget* top = window ? window->window() : nullptr;
    ShowTopic(top ? top->property(KeywordProperty).toString() : QString());
}

void THelpFile::ShowTopic(const QString& keyword) {
    if (!HelpFileExists()) {
        ShowError(QStringLiteral("The help file is not available."));
        return;
    }
    QString page = keyword.isEmpty() ? ContentsPage : keyword + QStringLiteral(".html");
    if (!QFileInfo(FHelpFolder + QLatin1Char('/') + page).isFile())
        page = ContentsPage; // a topic the pages do not have: offer the contents
    if (!FViewer) {
        FViewer = new THelpViewerForm();
        FViewer->CentreOver(MainWindow());
    }
    FViewer->ShowPage(FHelpFolder + QLatin1Char('/') + page);
}

bool THelpFile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        bool callHelp = true;
        ApplicationHelp(0, 0, callHelp);
        // Returning true consumes F1, so no widget handles the key itself.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
