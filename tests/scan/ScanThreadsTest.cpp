#include "scan/BackgroundWalk.h"
#include "scan/ReadAhead.h"

#include "support/TestPaths.h"

#include <QDir>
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
    enumerator.Run(root);
    return events;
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
    while (const TWalkEvent* event = walk.Next()) {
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
        event = walk.Next();
    const QString inHand = Describe(*event);
    walk.Abort();
    EXPECT_EQ(Describe(*event), inHand);
    EXPECT_EQ(walk.Next(), nullptr);
}

TEST(ReadAhead, JobsComeBackDoneInTheirOrderAndClearSkipsTheRest) {
    std::atomic<int> worked = 0;
    TReadAhead<std::pair<int, int>> queue(8, [&](std::pair<int, int>& job) {
        if (job.first < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        else if (job.first % 5 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        job.second = job.first * job.first;
        ++worked;
    });
    QList<int> results;
    for (int i = 0; i < 100; ++i) {
        if (queue.Full()) {
            results.append(queue.Front(true)->second);
            queue.Pop();
        }
        queue.Push({i, -1});
        while (auto* job = queue.Front(false)) {
            results.append(job->second);
            queue.Pop();
        }
    }
    while (auto* job = queue.Front(true)) {
        results.append(job->second);
        queue.Pop();
    }
    ASSERT_EQ(results.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(results[i], i * i);

    worked = 0;
    for (int i = 1; i <= 8; ++i)
        queue.Push({-i, -1}); // slow ones
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_LT(worked.load(), 8);
    EXPECT_EQ(queue.Front(true), nullptr);
}
