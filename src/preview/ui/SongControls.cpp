/*
 * Builds the preview panel's song row (a tempo box, a Sync button, a key list and a transpose box)
 * and five checkable actions that the row and the "Fit Preview to Song" menu share. FSettings is
 * the one copy of the settings. Show() copies it into the controls with their signals blocked, and
 * Changed() reads the controls back into it and hands it to OnChanged. A user's edit goes from a
 * control to Changed and then to OnChanged, while SetSettings only shows. ShowSessionTempo both
 * shows a tempo and hands it on.
 */
#include "preview/ui/SongControls.h"

#include "core/AnalysisTexts.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace {

// Builds a command icon's resource path from its base name: "play" gives
// ":/images/commands/play.svg".
QIcon Picture(const char* name) {
    return QIcon(QStringLiteral(":/images/commands/%1.svg").arg(QLatin1String(name)));
}

// The hint serves as both tooltip and status-bar text; the parent owns the action.
QAction* NewToggle(const char* name, const char* picture, const QString& text, const QString& hint,
                   QObject* parent) {
    auto* action = new QAction(Picture(picture), text, parent);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// The buddy takes the focus when the label's access key (the letter after "&") is pressed.
QLabel* NewBuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TSongControls::TSongControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SongControls"));
    // The actions must exist before the Sync button takes actSync and before the toggle loop below
    // connects them.
    CreateActions();
    spnSongTempo = new QDoubleSpinBox(this);
    spnSongTempo->setObjectName(QStringLiteral("spnSongTempo"));
    // ShowSessionTempo clamps session tempos to these same bounds.
    spnSongTempo->setRange(MinSongTempo, MaxSongTempo);
    spnSongTempo->setDecimals(1);
    spnSongTempo->setSuffix(QStringLiteral(" BPM"));
    spnSongTempo->setKeyboardTracking(false); // a tempo typed digit by digit takes effect once
    btnSync = new QToolButton(this);
    btnSync->setObjectName(QStringLiteral("btnSync"));
    actSync->setIconText(QStringLiteral("Sync")); // the button's caption; the menu keeps the full one
    btnSync->setDefaultAction(actSync);
    btnSync->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cbbSongKey = new QComboBox(this);
    cbbSongKey->setObjectName(QStringLiteral("cbbSongKey"));
    // "None" carries -1, so Changed stores -1 as SongKey when no key is chosen; the keys carry 0
    // to KeyCount-1.
    cbbSongKey->addItem(QStringLiteral("None"), -1);
    for (int key = 0; key < KeyCount; ++key)
        cbbSongKey->addItem(KeyIndexToText(key), key);
    spnTranspose = new QSpinBox(this);
    spnTranspose->setObjectName(QStringLiteral("spnTranspose"));
    spnTranspose->setRange(-MaxTranspose, MaxTranspose);
    spnTranspose->setSuffix(QStringLiteral(" st"));
    spnTranspose->setToolTip(QStringLiteral("Transpose every preview by semitones"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(NewBuddyLabel(QStringLiteral("Song &tempo:"), spnSongTempo, this));
    row->addWidget(spnSongTempo);
    row->addWidget(btnSync);
    row->addSpacing(8);
    row->addWidget(NewBuddyLabel(QStringLiteral("Song &key:"), cbbSongKey, this));
    row->addWidget(cbbSongKey);
    row->addSpacing(8);
    row->addWidget(NewBuddyLabel(QStringLiteral("T&ranspose:"), spnTranspose, this));
    row->addWidget(spnTranspose);
    row->addStretch();

    // Only the user's changes: a tempo shown in code (a session's, finer than the box) stays exact.
    connect(spnSongTempo, &QDoubleSpinBox::valueChanged, this, [this](double tempo) {
        // Changed never reads the tempo box, so the tempo must be stored here before Changed hands
        // the settings on.
        FSettings.SongTempo = tempo;
        Changed();
        if (OnTempoSet)
            OnTempoSet(tempo);
    });
    connect(cbbSongKey, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(spnTranspose, &QSpinBox::valueChanged, this, [this] { Changed(); });
    // Each toggle makes Changed read every control again; Show's setChecked calls are blocked and
    // never get here.
    for (QAction* action : {actSync, actStartOnBeat, actFollowLink, actMatchLoudness, actOnlyTurnDown})
        connect(action, &QAction::toggled, this, [this] { Changed(); });
    CreateMenu();
    // Fills the controls from the default FSettings without calling OnChanged, because Show blocks
    // their signals.
    Show();
}

void TSongControls::CreateActions() {
    actSync = NewToggle("actSyncToSongTempo", "sync-tempo", QStringLiteral("&Sync to Song Tempo"),
                        QStringLiteral("Play loops at the song tempo"), this);
    // Start on the Beat is enabled only while Sync is checked (see Show and Changed).
    actStartOnBeat =
        NewToggle("actStartOnBeat", "play", QStringLiteral("Start on the &Beat"),
                  QStringLiteral("Start each loop on the next beat of the loops before it"), this);
    actFollowLink = NewToggle("actFollowLink", "follow-link", QStringLiteral("&Follow Link Session"),
                              QStringLiteral("Take the song tempo and beat from an Ableton Link session "
                                             "on the local network (a DAW's)"),
                              this);
    actMatchLoudness = NewToggle("actMatchLoudness", "match-loudness", QStringLiteral("&Match Loudness"),
                                 QStringLiteral("Play every sample at the same loudness"), this);
    actOnlyTurnDown =
        NewToggle("actOnlyTurnDown", "only-turn-down", QStringLiteral("&Only Turn Loud Samples Down"),
                  QStringLiteral("Match loudness by turning loud samples down only"), this);
}

void TSongControls::CreateMenu() {
    FMenu = new QMenu(QStringLiteral("Fit Preview to &Song"), this);
    FMenu->setObjectName(QStringLiteral("mnuFitPreview"));
    // The menu holds the same action objects as the row, so checking one in the menu checks it on
    // the row and runs Changed.
    FMenu->addActions({actSync, actStartOnBeat, actFollowLink});
    // Twenty-five keys are too many for access keys of their own: the menu steps through them.
    QAction* nextKey =
        FMenu->addAction(Picture("forward"), QStringLiteral("Next Song &Key"), this, [this] { StepKey(1); });
    nextKey->setObjectName(QStringLiteral("actNextSongKey"));
    QAction* previousKey = FMenu->addAction(Picture("back"), QStringLiteral("Pre&vious Song Key"), this,
                                            [this] { StepKey(-1); });
    previousKey->setObjectName(QStringLiteral("actPreviousSongKey"));
    // Steps the transpose box, whose valueChanged runs Changed; at ±MaxTranspose the value stays
    // where it is.
    QAction* up = FMenu->addAction(Picture("transpose-up"), QStringLiteral("Transpose &Up"), this,
                                   [this] { spnTranspose->stepUp(); });
    up->setObjectName(QStringLiteral("actTransposeUp"));
    QAction* down = FMenu->addAction(Picture("transpose-down"), QStringLiteral("Transpose &Down"), this,
                                     [this] { spnTranspose->stepDown(); });
    down->setObjectName(QStringLiteral("actTransposeDown"));
    FMenu->addSeparator();
    FMenu->addActions({actMatchLoudness, actOnlyTurnDown});
}

// None, C major … B minor, and round again.
void TSongControls::StepKey(int step) {
    const int count = cbbSongKey->count();
    // Adding count before the modulo keeps the index non-negative: with count items, index 0
    // ("None") and step -1 give count-1, the last key. The index change runs Changed.
    cbbSongKey->setCurrentIndex((cbbSongKey->currentIndex() + step + count) % count);
}

// Only shows the settings; OnChanged is not called.
void TSongControls::SetSettings(const TPreviewSettings& settings) {
    FSettings = settings;
    Show();
}

void TSongControls::Show() {
    // Each blocker silences one control so that filling it does not run Changed and call
    // OnChanged; all are released when Show returns.
    const QSignalBlocker tempo(spnSongTempo), key(cbbSongKey), transpose(spnTranspose), sync(actSync),
        match(actMatchLoudness), down(actOnlyTurnDown), onBeat(actStartOnBeat), link(actFollowLink);
    // The box rounds to tenths, but FSettings keeps the exact tempo.
    spnSongTempo->setValue(FSettings.SongTempo);
    actSync->setChecked(FSettings.Sync);
    actStartOnBeat->setChecked(FSettings.StartOnBeat);
    actStartOnBeat->setEnabled(FSettings.Sync);
    actFollowLink->setChecked(FSettings.FollowLink);
    // findData gives -1 for a SongKey not in the list, and max shows "None" then; FSettings keeps
    // the key until the next Changed.
    cbbSongKey->setCurrentIndex(std::max(0, cbbSongKey->findData(FSettings.SongKey)));
    spnTranspose->setValue(FSettings.Transpose);
    actMatchLoudness->setChecked(FSettings.MatchLoudness);
    actOnlyTurnDown->setChecked(FSettings.OnlyTurnDown);
    actOnlyTurnDown->setEnabled(FSettings.MatchLoudness);
}

void TSongControls::Changed() {
    FSettings.Sync = actSync->isChecked();
    FSettings.StartOnBeat = actStartOnBeat->isChecked();
    FSettings.FollowLink = actFollowLink->isChecked();
    // Turning Sync off greys Start on the Beat out but keeps its checked state in FSettings.
    actStartOnBeat->setEnabled(FSettings.Sync);
    FSettings.SongKey = cbbSongKey->currentData().toInt();
    FSettings.Transpose = spnTranspose->value();
    FSettings.MatchLoudness = actMatchLoudness->isChecked();
    FSettings.OnlyTurnDown = actOnlyTurnDown->isChecked();
    actOnlyTurnDown->setEnabled(FSettings.MatchLoudness);
    if (OnChanged)
        OnChanged(FSettings);
}

void TSongControls::ShowSessionTempo(double tempo) {
    {
        // Scoped so the block ends right after setValue. Without it, the tempo handler would store
        // the box's rounded tenths and call OnTempoSet, proposing the tempo back to the session.
        const QSignalBlocker blocker(spnSongTempo);
        spnSongTempo->setValue(tempo);
    }
    // The session's exact tempo, not the box's tenths: loops stay in step over many bars.
    FSettings.SongTempo = std::clamp(tempo, MinSongTempo, MaxSongTempo);
    if (OnChanged)
        OnChanged(FSettings);
}
