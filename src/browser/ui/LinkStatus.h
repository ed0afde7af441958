#pragma once

#include "preview/LinkSession.h"

#include <QObject>

class QLabel;
class QStatusBar;
class TSamplePreviewer;
class TSongControls;
struct TPreviewSettings;

// The main window's side of following a Link session: joins or leaves it as the
// preview settings say, hands the session's tempo to the song controls (and the
// tempo the user sets to the session), lets the previewer start loops on the
// session's beat and says in the status bar whom it follows. It polls nothing:
// the session reports its peers and tempo as they change.
class TLinkStatus : public QObject {
public:
    TLinkStatus(TSongControls& controls, TSamplePreviewer& previewer, QStatusBar* statusBar);
    ~TLinkStatus() override;

    void Apply(const TPreviewSettings& settings);
    const TLinkSession& Session() const { return FSession; }

private:
    void ShowStatus();

    TSongControls& FControls;
    TSamplePreviewer& FPreviewer;
    QLabel* FLabel;
    TLinkSession FSession;
};
