#include "preview/LinkSession.h"
#include "support/LinkPeer.h"
#include "support/LoopbackNetwork.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int DiscoveryMs = 5000;

// The process's open sockets, counted from its descriptors.
int OpenSockets() {
    int count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
        char target[64] = {};
        const QByteArray path = QByteArray("/proc/self/fd/") + entry->d_name;
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            QByteArray(target).startsWith("socket:"))
            ++count;
    }
    if (folder)
        ::closedir(folder);
    return count;
}

// Off, which it is by default, no Link exists: nothing listens, nothing is sent.
TEST(LinkSession, OffItHasNoSocketsAndSaysNothing) {
    const int before = OpenSockets();
    TLinkSession session;
    session.ProposeTempo(100);
    EXPECT_FALSE(session.Enabled());
    EXPECT_EQ(session.Peers(), 0u);
    EXPECT_EQ(session.Tempo(), 0);
    EXPECT_EQ(session.UntilNextBeat().count(), 0);
    EXPECT_TRUE(session.StatusText().isEmpty());
    EXPECT_EQ(OpenSockets(), before);
}

// Sessions on a network of their own: loopback only, nothing leaves the machine.
class LinkSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FNetwork.Usable())
            GTEST_SKIP() << FNetwork.Why().toStdString();
    }
    TLoopbackNetwork FNetwork;
};

TEST_F(LinkSessionTest, OnItJoinsAloneAndOffItClosesEverySocket) {
    const int before = OpenSockets();
    TLinkSession session;
    session.SetEnabled(true, 97);
    EXPECT_TRUE(session.Enabled());
    EXPECT_DOUBLE_EQ(session.Tempo(), 97);
    EXPECT_EQ(session.StatusText(), QStringLiteral("Link: no peers yet"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenSockets() > before; }, DiscoveryMs))
        << "Link never listened";

    session.SetEnabled(false, 97);
    EXPECT_EQ(OpenSockets(), before);
    EXPECT_TRUE(session.StatusText().isEmpty());
}

// A DAW in the session: each finds the other, its tempo reaches us, ours reaches
// it, and our next beat is the session's.
TEST_F(LinkSessionTest, APeerIsFoundAndTheTempoGoesBothWays) {
    TLinkPeer daw(120);
    TLinkSession follower;
    QSignalSpy peers(&follower, &TLinkSession::PeersChanged);
    QSignalSpy tempos(&follower, &TLinkSession::TempoChanged);
    follower.SetEnabled(true, 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return follower.Peers() == 1; }, DiscoveryMs))
        << "the peer was not found";
    EXPECT_EQ(peers.last().at(0).toInt(), 1);
    EXPECT_EQ(follower.StatusText(), QStringLiteral("Following Link session: 1 peer"));

    daw.SetTempo(133.5);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !tempos.isEmpty() && std::abs(tempos.last().at(0).toDouble() - 133.5) < 0.01; },
        DiscoveryMs));
    EXPECT_NEAR(follower.Tempo(), 133.5, 0.01);

    follower.ProposeTempo(101);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(daw.Tempo() - 101) < 0.01; }, DiscoveryMs));

    const double beat = daw.BeatIn(follower.UntilNextBeat());
    EXPECT_NEAR(beat, std::round(beat), 0.01) << "our next beat is not the session's";
}

} // namespace
