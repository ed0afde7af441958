/*
 * Opens a library and a settings file named on the command line, builds one maintenance dialog by
 * name and saves a grab of it as a picture. The schema is brought up to date and the settings are
 * loaded before any dialog is made, because the dialogs are built over both. For purgeresults, the
 * search also runs before the grab.
 */
#include "audio/AudioEngine.h"
#include "core/AppSettings.h"
#include "core/RegIniFile.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "maintenance/ui/AddFileTypeForm.h"
#include "maintenance/ui/FileTypesForm.h"
#include "maintenance/ui/OptionsForm.h"
#include "maintenance/ui/PurgeSamplesForm.h"

#include "ShotScheme.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>
#include <memory>

// crateon-maintenance-shot LIBRARY INI WINDOW OUT.png: shows one maintenance
// window over a real library and settings file and saves a picture of it, for
// looking at the windows without the main window's commands. WINDOW is one of
// options, folders, audio, filetypes, customtypes, addtype, purge, purgeresults.
namespace {

// Returns null for an unknown name; options, folders and audio are one form opened at different
// pages, and both file-type names open one form at tab 0 or 1.
std::unique_ptr<QDialog> MakeWindow(const QString& window, TSamplesDatabase& db, TAppSettings& settings,
                                    const TAudioEngine& audio, const QString& dataPath) {
    if (window == QLatin1String("options") || window == QLatin1String("folders") ||
        window == QLatin1String("audio")) {
        auto form = std::make_unique<TOptionsForm>(settings, audio, dataPath);
        form->SelectPage(window == QLatin1String("options")   ? TOptionsForm::pgGeneral
                         : window == QLatin1String("folders") ? TOptionsForm::pgFolders
                                                              : TOptionsForm::pgAudio);
        return form;
    }
    if (window == QLatin1String("filetypes") || window == QLatin1String("customtypes")) {
        auto form = std::make_unique<TFileTypesForm>(db);
        form->pgcFileTypes->setCurrentIndex(window == QLatin1String("customtypes") ? 1 : 0);
        return form;
    }
    if (window == QLatin1String("addtype"))
        return std::make_unique<TAddFileTypeForm>(db, QStringLiteral("Kontakt instrument"), QString());
    // Matches any name starting with purge, so purge and purgeresults both get the purge form.
    if (window.startsWith(QLatin1String("purge")))
        return std::make_unique<TPurgeSamplesForm>(db, settings.ScanDirectories());
    return nullptr;
}

void ShowResults(TPurgeSamplesForm& form) {
    form.btnNext->click();
    // Waits up to a minute; on timeout only a message is printed, and the picture is still taken.
    if (!QTest::qWaitFor([&] { return !form.Searching(); }, 60000))
        QTextStream(stderr) << "the search did not end within a minute\n";
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ApplyShotScheme();
    QApplication::setApplicationDisplayName(QStringLiteral("Crateon"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5) {
        QTextStream(stderr) << "usage: crateon-maintenance-shot LIBRARY INI WINDOW OUT.png\n";
        return 2;
    }
    TSamplesDatabase db;
    db.SetDatabaseName(arguments[1]);
    db.Open();
    TSchemaUpdater().Execute(db);
    TRegIniFile store(arguments[2]);
    TAppSettings settings;
    settings.SetRegIniFile(&store);
    settings.Load();
    TAudioEngine audio;

    std::unique_ptr<QDialog> window = MakeWindow(arguments[3], db, settings, audio, QString());
    if (!window) {
        QTextStream(stderr) << "unknown window " << arguments[3] << "\n";
        return 2;
    }
    window->show();
    // Gives the window time to show before anything is clicked.
    QTest::qWait(300);
    if (arguments[3] == QLatin1String("purgeresults"))
        ShowResults(static_cast<TPurgeSamplesForm&>(*window));
    QTest::qWait(300);
    // The exit code is 0 when the picture is written and 1 otherwise.
    return window->grab().save(arguments[4]) ? 0 : 1;
}
