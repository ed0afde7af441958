#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <memory>

namespace ableton {
class Link;
}

// The preview's part in an Ableton Link session on the local network: while
// enabled it joins the session (Link's own threads do the networking) and
// reports its peers and tempo on the thread that owns it; disabled, no Link
// exists at all, so nothing listens or sends.
class TLinkSession : public QObject {
    Q_OBJECT
public:
    explicit TLinkSession(QObject* parent = nullptr);
    ~TLinkSession() override;

    // Joins with `tempo` as ours (the session's wins once peers are found), or leaves.
    void SetEnabled(bool enabled, double tempo);
    bool Enabled() const { return FLink != nullptr; }
    std::size_t Peers() const { return FPeers; }
    // The session's tempo (BPM); 0 when disabled.
    double Tempo() const;
    // Sets the session's tempo for every peer, as a change made in any Link app does.
    void ProposeTempo(double tempo);
    // How long until the session's next beat, on the steady clock; zero when disabled.
    std::chrono::microseconds UntilNextBeat() const;
    // What the status bar says of the session: empty when disabled.
    QString StatusText() const;

Q_SIGNALS:
    void PeersChanged(int peers);
    void TempoChanged(double tempo);

private:
    void WatchLink();

    std::unique_ptr<ableton::Link> FLink;
    std::size_t FPeers = 0;
    // Reports queued by a Link since left are dropped.
    unsigned FGeneration = 0;
};
