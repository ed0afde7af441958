#include "preview/LinkSession.h"

#include "core/CRUtils.h"

#include <ableton/Link.hpp>
#include <cmath>

namespace {

// Beats are counted in bars of four, as DAWs count them: the session's phase
// then agrees with theirs, not just its beats.
constexpr double Quantum = 4;

} // namespace

TLinkSession::TLinkSession(QObject* parent) : QObject(parent) {}

// Link's destructor stops its threads before this object stops taking events.
TLinkSession::~TLinkSession() = default;

void TLinkSession::SetEnabled(bool enabled, double tempo) {
    if (enabled == Enabled())
        return;
    ++FGeneration;
    FPeers = 0;
    FLink.reset();
    if (!enabled)
        return;
    FLink = std::make_unique<ableton::Link>(tempo);
    WatchLink();
    FLink->enable(true);
}

// Link calls back on its own threads: the reports are queued to this object's.
void TLinkSession::WatchLink() {
    const unsigned generation = FGeneration;
    FLink->setNumPeersCallback([this, generation](std::size_t peers) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, peers] {
                if (generation != FGeneration)
                    return;
                FPeers = peers;
                Q_EMIT PeersChanged(int(peers));
            },
            Qt::QueuedConnection);
    });
    FLink->setTempoCallback([this, generation](double tempo) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, tempo] {
                if (generation == FGeneration)
                    Q_EMIT TempoChanged(tempo);
            },
            Qt::QueuedConnection);
    });
}

double TLinkSession::Tempo() const {
    return FLink ? FLink->captureAppSessionState().tempo() : 0;
}

void TLinkSession::ProposeTempo(double tempo) {
    if (!FLink)
        return;
    auto state = FLink->captureAppSessionState();
    state.setTempo(tempo, FLink->clock().micros());
    FLink->commitAppSessionState(state);
}

std::chrono::microseconds TLinkSession::UntilNextBeat() const {
    if (!FLink)
        return std::chrono::microseconds(0);
    const std::chrono::microseconds now = FLink->clock().micros();
    const auto state = FLink->captureAppSessionState();
    const double next = std::ceil(state.beatAtTime(now, Quantum));
    return state.timeAtBeat(next, Quantum) - now;
}

QString TLinkSession::StatusText() const {
    if (!FLink)
        return {};
    if (FPeers == 0)
        return QStringLiteral("Link: no peers yet");
    return QStringLiteral("Following Link session: %1 %2")
        .arg(FPeers)
        .arg(PluralText(int(FPeers), QStringLiteral("peer")));
}
