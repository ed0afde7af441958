#include "scan/BackgroundWalk.h"
#include "scan/ReadAhead.h"

#include "StorageGate.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Everything a walk reports, as one line per event.
QStringList DirectWalk(const QString& root) {
    QStringList events;
    TFileEnumerator enumerator;
    enumerator.SetExtensions({QStringLiteral("wav")});
    enumerator.OnBeginDirectory = [&](const QString& directory) { events.append(directory); };
    enumerator.OnFoundFile = [&](const TFoundFile& file) {
        events.append(file.Directory + file.FileName() + QString::number(file.Size));
    };
    enumerator.Run({root});
    return events;
}

// The next event, or nullptr at the end of the walk.
const TWalkEvent* NextEvent(TBackgroundWalk& walk) {
    const TWalkEvent* event = nullptr;
    while (walk.Next(std::chrono::milliseconds(10), event) && !event) {
    }
    return event;
}

QString Describe(const TWalkEvent& event) {
    if (event.Kind == TWalkEvent::TKind::BeginDirectory)
        return event.Directory;
    const TFoundFile file = event.File();
    return file.Directory + file.FileName() + QString::number(file.Size);
}

struct ThreadsFixture : ::testing::Test {
    QTemporaryDir dir;
    QString root = dir.path() + QLatin1Char('/');

    // More files than the walk may hold in its queue, so that it has to wait for the caller.
    void MakeTree() {
        for (int folder = 0; folder < 3; ++folder) {
            QDir().mkpath(root + QStringLiteral("f%1").arg(folder));
            for (int i = 0; i < 700; ++i)
                WriteWholeFile(root + QStringLiteral("f%1/%2.wav").arg(folder).arg(i),
                               QByteArray(i % 7, 'x'));
        }
    }
};

} // namespace

TEST_F(ThreadsFixture, TheBackgroundWalkReportsWhatTheWalkDoesInItsOrder) {
    MakeTree();
    TBackgroundWalk walk({root}, {QStringLiteral("wav")});
    QStringList events;
    while (const TWalkEvent* event = NextEvent(walk)) {
        events.append(Describe(*event));
        if (events.size() % 500 == 0) // a slow caller: the walk waits for it
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(events, DirectWalk(root));
}

TEST_F(ThreadsFixture, AnAbortedWalkEndsAndKeepsTheEventInHand) {
    MakeTree();
    TBackgroundWalk walk({root, root + QStringLiteral("f1")}, {QStringLiteral("wav")});
    const TWalkEvent* event = nullptr;
    for (int i = 0; i < 10; ++i)
        event = NextEvent(walk);
    const QString inHand = Describe(*event);
    walk.Abort();
    EXPECT_EQ(Describe(*event), inHand);
    EXPECT_EQ(NextEvent(walk), nullptr);
}

// Events are handed over by time as well as by count: what the walk found before
// a slow listing reaches the caller while that listing is still pending.
TEST_F(ThreadsFixture, WhatTheWalkFoundReachesTheCallerDuringASlowListing) {
    for (const char* file : {"A/1.wav", "A/2.wav", "A/3.wav", "B/4.wav"}) {
        QDir().mkpath(QFileInfo(root + QLatin1String(file)).path());
        WriteWholeFile(root + QLatin1String(file), "x");
    }
    const auto gate = std::make_shared<TStorageGate>();
    const auto taken = std::make_shared<std::atomic<int>>(0);
    const QString slowFolder = root + QStringLiteral("B/");
    {
        TBackgroundWalk walk({root + QStringLiteral("A"), root + QStringLiteral("B")},
                             {QStringLiteral("wav")}, [gate, taken, slowFolder](const QString& folder) {
                                 if (folder == slowFolder) // until the caller has A and its three files
                                     gate->HoldUntil([taken] { return taken->load() >= 4; });
                             });
        QStringList events;
        while (const TWalkEvent* event = NextEvent(walk)) {
            events.append(Describe(*event).mid(root.size()));
            ++*taken;
        }
        EXPECT_EQ(events.size(), 6) << events.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(events.value(4), QStringLiteral("B/"));
    }
    EXPECT_EQ(gate->Entered(), 1);
    EXPECT_FALSE(gate->TimedOut()) << "the caller got nothing while the listing was pending";
}

TEST(ReadAhead, JobsComeBackDoneInTheirOrderAndCancelSkipsTheRest) {
    constexpr std::chrono::milliseconds Forever = std::chrono::hours(1);
    // Owned by the work: a job in progress when the queue goes finishes after it.
    const auto worked = std::make_shared<std::atomic<int>>(0);
    TReadAhead<std::pair<int, int>> queue(8, [worked](std::pair<int, int>& job) {
        if (job.first < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        else if (job.first % 5 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        job.second = job.first * job.first;
        ++*worked;
    });
    QList<int> results;
    for (int i = 0; i < 100; ++i) {
        if (queue.Full()) {
            results.append(queue.Front(Forever)->second);
            queue.Pop();
        }
        queue.Push({i, -1});
        while (auto* job = queue.Front(std::chrono::milliseconds::zero())) {
            results.append(job->second);
            queue.Pop();
        }
    }
    while (auto* job = queue.Front(Forever)) {
        results.append(job->second);
        queue.Pop();
    }
    ASSERT_EQ(results.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(results[i], i * i);

    *worked = 0;
    for (int i = 1; i <= 8; ++i)
        queue.Push({-i, -1}); // slow ones
    queue.Cancel();
    EXPECT_TRUE(queue.Empty());
    EXPECT_LT(worked->load(), 8);
    EXPECT_EQ(queue.Front(Forever), nullptr);
}
