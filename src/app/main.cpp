#include "core/AppSettings.h"
#include "core/ChLog.h"
#include "core/RegIniFile.h"
#include "core/TerminationSignals.h"
#include "ui/CrateonApplication.h"
#include "ui/MainForm.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString DataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vellmark/Crateon");
}

} // namespace

int main(int argc, char** argv) {
    TCrateonApplication app(argc, argv);
    TCrateonApplication::InstallInteractiveHandlers();

    const QString dataPath = DataPath();
    QDir().mkpath(dataPath);
    Log.SetFileName(dataPath + QStringLiteral("/Crateon.log"));
    Log.SendDebug(QStringLiteral("Starting Crateon"));

    TRegIniFile regIniFile(dataPath + QStringLiteral("/Crateon.ini"));
    TAppSettings settings;
    settings.SetRegIniFile(&regIniFile);
    settings.Load();

    TMainForm mainForm;
    TTerminationSignalWatcher signalWatcher([&mainForm] { mainForm.close(); });
    mainForm.show();
    Log.SendDebug(QStringLiteral("Main window shown"));
    const int exitCode = app.exec();

    settings.Save();
    Log.SendDebug(QStringLiteral("Crateon closed"));
    return exitCode;
}
