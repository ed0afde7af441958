/*
 * Moves the calling thread into a new network namespace, brings its loopback up with multicast and
 * routes multicast over it, through ioctls on short-lived UDP sockets. The steps run in order and
 * stop at the first failure, whose text and errno go to FWhy.
 */
#include "support/LoopbackNetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Closes a socket descriptor when it goes out of scope.
struct TSocket {
    // Fd stays negative when the socket cannot be made; each caller checks it before its ioctl.
    int Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~TSocket() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// rtentry's fields take a plain sockaddr, so the sockaddr_in is copied into one.
sockaddr IPv4(const char* address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &in.sin_addr);
    sockaddr out{};
    std::memcpy(&out, &in, sizeof in);
    return out;
}

} // namespace

TLoopbackNetwork::TLoopbackNetwork() {
    FUsable = Enter() && LoopbackUp() && MulticastOnLoopback();
}

TLoopbackNetwork::~TLoopbackNetwork() {
    // The old namespace is entered again only if unshare succeeded.
    if (FEntered)
        ::setns(FOwnNetwork, CLONE_NEWNET);
    if (FOwnNetwork >= 0)
        ::close(FOwnNetwork);
}

bool TLoopbackNetwork::Fail(const QString& what) {
    // Runs right after the failing call, so errno still belongs to it.
    FWhy = QStringLiteral("%1 (%2); run the test as root to include it")
               .arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool TLoopbackNetwork::Enter() {
    // Opened before unshare, since afterwards this path names the new namespace; the destructor
    // returns through it.
    FOwnNetwork = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (FOwnNetwork < 0)
        return Fail(QStringLiteral("The thread's network namespace cannot be opened"));
    if (::unshare(CLONE_NEWNET) != 0)
        return Fail(QStringLiteral("Making a network namespace is not allowed here"));
    FEntered = true;
    return true;
}

bool TLoopbackNetwork::LoopbackUp() {
    TSocket socket;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (socket.Fd < 0 || ::ioctl(socket.Fd, SIOCGIFFLAGS, &request) != 0)
        return Fail(QStringLiteral("The loopback interface cannot be read"));
    // ORed into the flags just read, so lo's other flags stay as they were.
    request.ifr_flags = short(request.ifr_flags | IFF_UP | IFF_MULTICAST);
    if (::ioctl(socket.Fd, SIOCSIFFLAGS, &request) != 0)
        return Fail(QStringLiteral("The loopback interface cannot be brought up"));
    return true;
}

// Multicast groups (224.0.0.0/4) are routed over loopback: the namespace has no other way out.
bool TLoopbackNetwork::MulticastOnLoopback() {
    TSocket socket;
    char device[] = "lo";
    rtentry route{};
    route.rt_dst = IPv4("224.0.0.0");
    route.rt_genmask = IPv4("240.0.0.0");
    route.rt_flags = RTF_UP;
    route.rt_dev = device;
    if (socket.Fd < 0 || ::ioctl(socket.Fd, SIOCADDRT, &route) != 0)
        return Fail(QStringLiteral("Multicast cannot be routed over the loopback interface"));
    return true;
}
