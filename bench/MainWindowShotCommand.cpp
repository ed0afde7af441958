// crateon-main-shot MODE MENU OUT.png [NODE]: starts the main window over the data
// folder of $XDG_DATA_HOME (as the program does), selects the navigator node
// NODE when given (a path such as "Library\Format\Channels"), focuses the
// first sample, opens one menu and saves a picture of the whole screen, for
// looking at the window as a user sees it. MODE is full or mini; MENU is the
// object name of a menu (mnuFile, mnuEdit, …, pmSamples, pmFolders, pmRatings,
// pmTags, pmBookmarks) or "none". CRATEON_SHOT_SCHEME=dark shows it in a dark
// colour scheme. CRATEON_SHOT_ANALYSE_MS=N starts the background analysis and
// lets it run for N milliseconds before the node is selected.
// CRATEON_SHOT_ACTIONS names commands (actFindSimilar, …, by commas) to run
// after the first sample is focused, each given CRATEON_SHOT_WAIT_MS (default
// 300) to show its outcome.
#include "app/CrateonApplication.h"
#include "app/DataModule.h"
#include "browser/ui/FolderTreeFrame.h"
#include "browser/ui/MainForm.h"
#include "browser/ui/SampleListFrame.h"
#include "browser/ui/SampleListView.h"

#include "ShotScheme.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

void FocusFirstSample(TMainForm& form) {
    TSampleTreeView* list = form.SampleList()->List();
    if (list->model()->rowCount() == 0 || form.SampleList()->isHidden())
        return;
    list->setFocus();
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Opens the menu where the user would: from the menu bar, its tool-bar button, or under the pointer.
bool OpenMenu(TMainForm& form, const QString& name) {
    auto* menu = form.findChild<QMenu*>(name);
    if (!menu)
        return false;
    if (form.menuBar()->actions().contains(menu->menuAction())) {
        form.menuBar()->setActiveAction(menu->menuAction());
        return true;
    }
    for (QToolButton* button : form.findChildren<QToolButton*>())
        if (button->menu() == menu && button->isVisible()) {
            // showMenu runs the menu's own loop: started from the event loop, it
            // ends with the loop when the picture is taken.
            QTimer::singleShot(0, button, &QToolButton::showMenu);
            return true;
        }
    QWidget* over = name == QLatin1String("pmFolders") ? static_cast<QWidget*>(form.FolderTree())
                                                       : form.SampleList()->List()->viewport();
    menu->popup(over->mapToGlobal(QPoint(over->width() / 3, 60)));
    return true;
}

void RunCommands(TMainForm& form) {
    const int waitMs = qEnvironmentVariableIsSet("CRATEON_SHOT_WAIT_MS")
                           ? qEnvironmentVariableIntValue("CRATEON_SHOT_WAIT_MS")
                           : 300;
    for (const QString& name :
         qEnvironmentVariable("CRATEON_SHOT_ACTIONS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (QAction* command = form.Action(name)) {
            form.UpdateActions();
            command->trigger();
            QTest::qWait(waitMs);
        } else {
            QTextStream(stderr) << "no command " << name << "\n";
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    TCrateonApplication app(argc, argv);
    ApplyShotScheme();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Crateon"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        QTextStream(stderr) << "usage: crateon-main-shot full|mini MENU OUT.png [NODE]\n";
        return 2;
    }
    TDM dataModule;
    if (StartupFailed)
        return 1;
    TMainForm form(dataModule.BrowserContext());
    form.show();
    QTest::qWait(500);
    if (const int analyseMs = qEnvironmentVariableIntValue("CRATEON_SHOT_ANALYSE_MS"); analyseMs > 0) {
        form.StartBackgroundAnalysis();
        QTest::qWait(analyseMs);
    }
    if (arguments.size() == 5) {
        form.FolderTree()->Select(TNavigatorPlace::FromStoredText(arguments[4]));
        form.FolderTree()->Tree()->setFocus();
    }
    if (arguments[1] == QLatin1String("mini"))
        form.Action(QStringLiteral("actToggleMiniMode"))->trigger();
    QTest::qWait(300);
    FocusFirstSample(form);
    form.UpdateActions();
    QTest::qWait(300);
    RunCommands(form);
    // A menu's own event loop would block here: the picture is taken from inside it.
    QTimer::singleShot(600, [&] {
        QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (screen.isNull()) // Wayland lets no program see the screen: the window draws itself
            screen = form.grab();
        if (!screen.save(arguments[3]))
            QTextStream(stderr) << "cannot write " << arguments[3] << "\n";
        QCoreApplication::exit(0);
    });
    if (arguments[2] != QLatin1String("none") && !OpenMenu(form, arguments[2])) {
        QTextStream(stderr) << "no menu " << arguments[2] << "\n";
        return 2;
    }
    return app.exec();
}
