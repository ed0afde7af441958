#pragma once

#include <ableton/Link.hpp>

// Another app in the Link session, as a DAW would join it: real Link, enabled
// while it lives. Tests make it only inside a TLoopbackNetwork.
class TLinkPeer {
public:
    explicit TLinkPeer(double tempo) : FLink(tempo) { FLink.enable(true); }
    ~TLinkPeer() { FLink.enable(false); }

    double Tempo() const { return FLink.captureAppSessionState().tempo(); }
    void SetTempo(double tempo) {
        auto state = FLink.captureAppSessionState();
        state.setTempo(tempo, FLink.clock().micros());
        FLink.commitAppSessionState(state);
    }
    // The session's beat (in bars of four) this long from now.
    double BeatIn(std::chrono::microseconds delay) const {
        return FLink.captureAppSessionState().beatAtTime(FLink.clock().micros() + delay, 4);
    }

private:
    ableton::Link FLink;
};
