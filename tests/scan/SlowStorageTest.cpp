#include "scan/SampleScanner.h"

#include "ScanFixture.h"
#include "StorageGate.h"
#include "scan/Acid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the storage is slow: a folder's listing or a file's read.
struct TSlowPlace {
    const char* Name;
    bool Listing;      // otherwise reading
    const char* Place; // below the fixture's root
};

// Scans two folders, A and B, walked in that order, whose storage is slow at one
// place; the test says how long it stays slow.
struct SlowStorageFixture : ScanFixture, ::testing::WithParamInterface<TSlowPlace> {
    std::shared_ptr<TStorageGate> gate = std::make_shared<TStorageGate>();
    std::unique_ptr<TSampleScanner> scanner = std::make_unique<TSampleScanner>(db, reader, errorLog);

    void SetUp() override {
        ScanFixture::SetUp();
        Wav(QStringLiteral("A/a1.wav"));
        Wav(QStringLiteral("A/a2.wav"));
        Wav(QStringLiteral("B/b1.wav"));
        scanner->OnPump = [gate = gate] { gate->Pump(); };
    }
    // The threads of a stopped scan end on their own once the storage answers.
    void TearDown() override {
        gate->Release();
        scanner.reset();
        TStorageGate::WaitUntilOnlyTheTestHoldsIt(gate);
        ScanFixture::TearDown();
    }
    void SlowDownAt(const TSlowPlace& place, std::function<void(TStorageGate&)> hold) {
        const QString path = root + QString::fromLatin1(place.Place);
        auto hook = [gate = gate, path, hold = std::move(hold)](const QString& at) {
            if (at == path)
                hold(*gate);
        };
        if (place.Listing)
            scanner->StorageHooks.BeforeListing = hook;
        else
            scanner->StorageHooks.BeforeReading = hook;
    }
    std::pair<int, int> ScanBoth() {
        return Scan({root + QStringLiteral("A"), root + QStringLiteral("B")}, scanner.get());
    }
};

void PrintTo(const TSlowPlace& place, std::ostream* out) {
    *out << place.Name;
}

std::string PlaceName(const ::testing::TestParamInfo<TSlowPlace>& info) {
    return info.param.Listing ? "SlowListing" : "SlowRead";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storage, SlowStorageFixture,
                         ::testing::Values(TSlowPlace{"a slow folder listing", true, "B/"},
                                           TSlowPlace{
                                               "a slow read of the last file, while the others are recorded",
                                               false, "B/b1.wav"}),
                         PlaceName);

// The storage answers only after the scan has pumped a few times: a scan that
// waited for it without pumping would never get there.
TEST_P(SlowStorageFixture, TheScanPumpsWhileItWaitsForTheStorage) {
    SlowDownAt(GetParam(), [](TStorageGate& gate) { gate.HoldForPumps(3); });
    EXPECT_EQ(ScanBoth(), std::pair(3, 0));
    EXPECT_EQ(gate->Entered(), 1);
    EXPECT_FALSE(gate->TimedOut()) << GetParam().Name;
    EXPECT_TRUE(Problems().isEmpty());
}

// The storage never answers while the scan runs: Stop ends the scan all the same.
TEST_P(SlowStorageFixture, StopEndsTheScanWhileTheStorageHangs) {
    SlowDownAt(GetParam(), [](TStorageGate& gate) { gate.HoldUntilReleased(); });
    scanner->OnPump = [gate = gate, scanner = scanner.get()] {
        gate->Pump();
        if (gate->Entered() > 0)
            scanner->Stop();
    };
    ScanBoth();
    EXPECT_TRUE(scanner->Cancelled());
    EXPECT_EQ(gate->Returned(), 0) << "the scan waited for the storage: " << GetParam().Name;
    EXPECT_FALSE(gate->TimedOut());
    EXPECT_LT(db.Samples().Count(), 3);
}

// Quitting while a stopped scan's read still hangs frees the audio engine: the
// read, once its storage answers, goes on through what it holds itself (the
// address sanitizer run sees any use of the freed engine).
TEST_F(ScanFixture, AReadLeftHangingOutlastsTheAudioEngine) {
    Wav(QStringLiteral("a.wav"));
    const auto gate = std::make_shared<TStorageGate>();
    {
        const auto engine = std::make_unique<TAudioEngine>();
        const TSamplePropertiesReader quittingReader(*engine);
        TSampleScanner scanner(db, quittingReader, errorLog);
        scanner.StorageHooks.BeforeReading = [gate](const QString&) { gate->HoldUntilReleased(); };
        scanner.OnPump = [gate, &scanner] {
            if (gate->Entered() > 0)
                scanner.Stop();
        };
        scanner.Scan({root});
        EXPECT_TRUE(scanner.Cancelled());
    }
    gate->Release();
    TStorageGate::WaitUntilOnlyTheTestHoldsIt(gate);
    EXPECT_EQ(gate.use_count(), 1) << "the read never ended";
    EXPECT_FALSE(gate->TimedOut());
}

namespace {

struct TReaderCase {
    const char* Name;
    std::function<bool(const QString& path)> Refuses; // true when the reader refused the file
};

} // namespace

// A FIFO (or a device) named like a sample must be refused before anything reads
// from it: a read would wait for ever. The test holds the FIFO's other end open,
// so that a reader that does read blocks until the watchdog lets it go.
TEST_F(ScanFixture, ReadersRefuseWhatIsNotARegularFile) {
    const auto readerRefuses = [this](const QString& typeName) {
        return [this, typeName](const QString& path) {
            TSampleFileInfo info;
            QStringList problems;
            const bool read = reader.ReadSampleProperties(
                path, typeName, info, [&](const QString& reason) { problems.append(reason); });
            return !read && !problems.isEmpty();
        };
    };
    const QList<TReaderCase> cases = {
        {"the audio engine's reader", readerRefuses(QStringLiteral("WAV"))},
        {"the REX reader", readerRefuses(QStringLiteral("ReCycle"))},
        {"the ACID reader",
         [](const QString& path) {
             TAcidInfo info;
             try {
                 TAcid::GetInfoFromFile(path, info);
             } catch (const EInOutError&) {
                 return true;
             }
             return false;
         }},
    };
    const QString fifo = root + QStringLiteral("pipe.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const TReaderCase& readerCase : cases) {
        SCOPED_TRACE(readerCase.Name);
        const int otherEnd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(otherEnd, 0);
        std::atomic<bool> done = false;
        bool refused = false;
        std::thread reading([&] {
            refused = readerCase.Refuses(fifo);
            done = true;
        });
        TStorageGate watchdog;
        watchdog.HoldUntil([&] { return done.load(); });
        ::close(otherEnd); // lets a blocked reader go
        reading.join();
        EXPECT_FALSE(watchdog.TimedOut()) << "the reader blocked on the FIFO";
        EXPECT_TRUE(refused);
    }
}

// The library's write lock is held for a batch's writing alone, never while a
// file is read: while the storage holds up a read, the user's edits on the
// window's connection go through at once.
TEST_F(ScanFixture, AHangingReadLeavesTheLibraryFreeForEdits) {
    db.UseWriteAheadLog();
    Wav(QStringLiteral("first/a.wav"));
    Wav(QStringLiteral("later/b.wav"));
    const auto gate = std::make_shared<TStorageGate>();
    TSamplesDatabase window;
    window.SetDatabaseName(db.DatabaseName());
    window.Open();
    TSampleScanner scanner(db, reader, errorLog);
    scanner.StorageHooks.BeforeReading = [gate,
                                          slow = root + QStringLiteral("later/b.wav")](const QString& path) {
        if (path == slow)
            gate->HoldUntilReleased();
    };
    QString editProblem = QStringLiteral("no edit was tried");
    scanner.OnPump = [&] {
        if (gate->Entered() == 0 || gate->Released())
            return;
        try {
            window.Execute("INSERT INTO Path (Name) VALUES ('/made/while/a/read/hangs/')");
            editProblem.clear();
        } catch (const std::exception& e) {
            editProblem = QString::fromUtf8(e.what());
        }
        gate->Release();
    };
    scanner.Scan({root + QStringLiteral("first"), root + QStringLiteral("later")});
    EXPECT_EQ(editProblem.toStdString(), "");
    EXPECT_EQ(db.Samples().Count(), 2);
    EXPECT_FALSE(gate->TimedOut());
}
