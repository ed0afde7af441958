#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class TLibraryConnection;
struct sqlite3;

// Folds a background writer's write-ahead log into the library on a thread and
// connection of its own whenever the log has grown by a number of pages, so that
// the writer never waits while pages are copied and the disk flushes them; the
// writer's connection no longer checkpoints by itself. Made and destroyed on the
// writer's thread, which the destructor holds until a checkpoint under way ends.
class TLogCheckpoints {
public:
    static constexpr int DefaultPages = 10000;

    explicit TLogCheckpoints(TLibraryConnection& writer, int pages = DefaultPages);
    ~TLogCheckpoints();
    TLogCheckpoints(const TLogCheckpoints&) = delete;
    TLogCheckpoints& operator=(const TLogCheckpoints&) = delete;

private:
    static int Committed(void* self, sqlite3* db, const char* schema, int pages);
    void Run();

    TLibraryConnection& FWriter;
    const QString FLibraryPath;
    const int FPages;
    int FAskedAt = 0; // the log's length at the last checkpoint asked for; the writer's thread's alone
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FWanted = false; // the log has grown enough since the last checkpoint began
    bool FEnding = false;
    std::thread FThread;
};
