#pragma once

#include <QString>

// While it lives, the calling thread, and every thread it starts, is in a
// network namespace of its own that has only the loopback interface, up and
// with multicast: peers that discover each other by multicast (Link) find each
// other there and send nothing out of the machine. Needs the right to make
// namespaces (root): Usable() is false elsewhere, and the test then skips with
// Why(). The thread goes back to its own network when it ends; threads started
// meanwhile must end before.
class TLoopbackNetwork {
public:
    TLoopbackNetwork();
    ~TLoopbackNetwork();
    TLoopbackNetwork(const TLoopbackNetwork&) = delete;
    TLoopbackNetwork& operator=(const TLoopbackNetwork&) = delete;

    bool Usable() const { return FUsable; }
    QString Why() const { return FWhy; }

private:
    bool Enter();
    bool LoopbackUp();
    bool MulticastOnLoopback();
    bool Fail(const QString& what);

    int FOwnNetwork = -1;
    bool FEntered = false;
    bool FUsable = false;
    QString FWhy;
};
