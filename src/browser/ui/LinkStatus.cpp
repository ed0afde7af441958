#include "browser/ui/LinkStatus.h"

#include "core/PreviewSettings.h"
#include "preview/ui/SamplePreviewer.h"
#include "preview/ui/SongControls.h"

#include <QLabel>
#include <QStatusBar>

TLinkStatus::TLinkStatus(TSongControls& controls, TSamplePreviewer& previewer, QStatusBar* statusBar)
    : FControls(controls), FPreviewer(previewer), FLabel(new QLabel(statusBar)) {
    FLabel->setObjectName(QStringLiteral("lblLink"));
    FLabel->hide();
    statusBar->addPermanentWidget(FLabel);
    FPreviewer.FollowSession(&FSession);
    // Changing the tempo in a Link app changes it for the whole session.
    FControls.OnTempoSet = [this](double tempo) { FSession.ProposeTempo(tempo); };
    connect(&FSession, &TLinkSession::PeersChanged, this, &TLinkStatus::ShowStatus);
    connect(&FSession, &TLinkSession::TempoChanged, this,
            [this](double tempo) { FControls.ShowSessionTempo(tempo); });
}

TLinkStatus::~TLinkStatus() {
    FPreviewer.FollowSession(nullptr);
    FControls.OnTempoSet = nullptr;
}

void TLinkStatus::Apply(const TPreviewSettings& settings) {
    // Alone in the session, ours is its tempo; peers found later bring theirs.
    FSession.SetEnabled(settings.FollowLink, settings.SongTempo);
    ShowStatus();
}

void TLinkStatus::ShowStatus() {
    const QString text = FSession.StatusText();
    FLabel->setText(text);
    FLabel->setVisible(!text.isEmpty());
}
