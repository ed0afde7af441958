#include "periphery/FileManager.h"
#include "support/MessageBoxRecorder.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's file manager on the test's own session bus.
class TFileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Accumulates every URI received over all calls, so a second call would show up as a repeated
    // entry.
    QStringList Shown;
public Q_SLOTS:
    // ExportAllSlots exposes this slot over D-Bus as ShowItems; the second argument is accepted
    // but ignored.
    void ShowItems(const QStringList& uris, const QString&) { Shown += uris; }
};

// Stands in for the folder's default application.
class TFolderOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    // Called by name through QDesktopServices::setUrlHandler, which passes the URL being opened.
    void Open(const QUrl& url) { Opened.append(url); }
};

// The two flags decide which routes exist for a case; Name labels the instance in test names and
// failure output.
struct TRouteCase {
    const char* Name;
    bool FileManagerRuns;
    bool FolderHasApplication;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TRouteCase& c, std::ostream* os) {
    *os << c.Name;
}

class FileManagerTest : public ::testing::TestWithParam<TRouteCase> {
protected:
    // A session bus of the test's own, set before the program first asks for one.
    static void SetUpTestSuite() {
        // Without dbus-daemon nothing is started, Bus stays null and the environment is left as it
        // was.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        Bus = new QProcess;
        // --nofork keeps the daemon as this child so kill reaches it, and --print-address=1 writes
        // its address to standard output.
        Bus->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
        // Waits up to ten seconds for the first output line, which holds the bus address.
        if (Bus->waitForStarted() && Bus->waitForReadyRead(10000))
            qputenv("DBUS_SESSION_BUS_ADDRESS", Bus->readLine().trimmed());
    }
    static void TearDownTestSuite() {
        // Killed and awaited so no daemon outlives the suite; deleting a null Bus does nothing.
        if (Bus) {
            Bus->kill();
            Bus->waitForFinished();
        }
        delete Bus;
        Bus = nullptr;
    }
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus of the test's own (dbus-daemon is missing)";
    }

    static inline QProcess* Bus = nullptr;
};

// The file manager is asked first, then the folder's default application; when
// neither answers, the user is told instead of nothing happening.
TEST_P(FileManagerTest, TriesTheFileManagerThenTheFolderThenSaysNoneAnswered) {
    const TRouteCase& c = GetParam();
    // The expectations below derive the URI and the folder from this path with the same QUrl
    // conversion.
    const QString file = QStringLiteral("/tmp/Samples/Kick 1.wav");
    QDBusConnection bus = QDBusConnection::sessionBus();
    TFileManagerStandIn fileManager;
    if (c.FileManagerRuns) {
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    TFolderOpener opener;
    // Registering a "file" handler routes QDesktopServices::openUrl for local files to the opener.
    if (c.FolderHasApplication)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "Open");
    TMessageBoxRecorder boxes;

    ShowInFileManager(file);

    // Cleanup comes before the checks, so a failing ASSERT below cannot leave the handler or the
    // service registered for the next case.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_EQ(fileManager.Shown,
              c.FileManagerRuns ? QStringList{QUrl::fromLocalFile(file).toString()} : QStringList());
    // Only when the file manager is absent does the opener receive the parent folder; in the first
    // case a handler exists too, so this also proves the file manager takes priority.
    EXPECT_EQ(opener.Opened, !c.FileManagerRuns && c.FolderHasApplication
                                 ? QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/Samples"))}
                                 : QList<QUrl>());
    // A message is due only when neither route exists.
    const bool told = !c.FileManagerRuns && !c.FolderHasApplication;
    ASSERT_EQ(boxes.Boxes().size(), told ? 1 : 0);
    if (told) {
        EXPECT_EQ(boxes.Boxes()[0].Kind, TMessageBoxKind::Error);
        EXPECT_TRUE(boxes.Boxes()[0].Text.startsWith(
            QStringLiteral("No file manager answered, so the folder /tmp/Samples cannot be shown.")));
    }
}

// The instance names come from each case's Name, such as
// Routes/FileManagerTest.TriesTheFileManagerThenTheFolderThenSaysNoneAnswered/Nothing.
INSTANTIATE_TEST_SUITE_P(Routes, FileManagerTest,
                         ::testing::Values(TRouteCase{"FileManager", true, true},
                                           TRouteCase{"FolderApplication", false, true},
                                           TRouteCase{"Nothing", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

#include "FileManagerTest.moc"
