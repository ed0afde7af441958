#include "preview/ui/SongControls.h"

#include "core/AnalysisTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace {

QAction* NewToggle(const char* name, const QString& text, const QString& hint, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

QLabel* NewBuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TSongControls::TSongControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SongControls"));
    CreateActions();
    spnSongTempo = new QDoubleSpinBox(this);
    spnSongTempo->setObjectName(QStringLiteral("spnSongTempo"));
    spnSongTempo->setRange(MinSongTempo, MaxSongTempo);
    spnSongTempo->setDecimals(1);
    spnSongTempo->setSuffix(QStringLiteral(" BPM"));
    spnSongTempo->setKeyboardTracking(false); // a tempo typed digit by digit takes effect once
    btnSync = new QToolButton(this);
    btnSync->setObjectName(QStringLiteral("btnSync"));
    btnSync->setDefaultAction(actSync);
    btnSync->setText(QStringLiteral("Sync"));
    cbbSongKey = new QComboBox(this);
    cbbSongKey->setObjectName(QStringLiteral("cbbSongKey"));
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

    connect(spnSongTempo, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
    connect(cbbSongKey, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(spnTranspose, &QSpinBox::valueChanged, this, [this] { Changed(); });
    for (QAction* action : {actSync, actMatchLoudness, actOnlyTurnDown})
        connect(action, &QAction::toggled, this, [this] { Changed(); });
    CreateMenu();
    Show();
}

void TSongControls::CreateActions() {
    actSync = NewToggle("actSyncToSongTempo", QStringLiteral("&Sync to Song Tempo"),
                        QStringLiteral("Play loops at the song tempo"), this);
    actMatchLoudness = NewToggle("actMatchLoudness", QStringLiteral("&Match Loudness"),
                                 QStringLiteral("Play every sample at the same loudness"), this);
    actOnlyTurnDown = NewToggle("actOnlyTurnDown", QStringLiteral("&Only Turn Loud Samples Down"),
                                QStringLiteral("Match loudness by turning loud samples down only"), this);
}

void TSongControls::CreateMenu() {
    FMenu = new QMenu(QStringLiteral("&Fit Preview to Song"), this);
    FMenu->setObjectName(QStringLiteral("mnuFitPreview"));
    FMenu->addAction(actSync);
    FKeyMenu = FMenu->addMenu(QStringLiteral("Song &Key"));
    FKeyMenu->setObjectName(QStringLiteral("mnuSongKey"));
    auto* keys = new QActionGroup(FKeyMenu);
    for (int item = 0; item < cbbSongKey->count(); ++item) {
        QAction* key = FKeyMenu->addAction(cbbSongKey->itemText(item));
        key->setCheckable(true);
        key->setActionGroup(keys);
        connect(key, &QAction::triggered, this, [this, item] { cbbSongKey->setCurrentIndex(item); });
    }
    QAction* up = FMenu->addAction(QStringLiteral("Transpose &Up"), this, [this] { spnTranspose->stepUp(); });
    up->setObjectName(QStringLiteral("actTransposeUp"));
    QAction* down =
        FMenu->addAction(QStringLiteral("Transpose &Down"), this, [this] { spnTranspose->stepDown(); });
    down->setObjectName(QStringLiteral("actTransposeDown"));
    FMenu->addSeparator();
    FMenu->addActions({actMatchLoudness, actOnlyTurnDown});
    connect(FMenu, &QMenu::aboutToShow, this,
            [this] { FKeyMenu->actions().at(cbbSongKey->currentIndex())->setChecked(true); });
}

void TSongControls::SetSettings(const TPreviewSettings& settings) {
    FSettings = settings;
    Show();
}

void TSongControls::Show() {
    const QSignalBlocker tempo(spnSongTempo), key(cbbSongKey), transpose(spnTranspose), sync(actSync),
        match(actMatchLoudness), down(actOnlyTurnDown);
    spnSongTempo->setValue(FSettings.SongTempo);
    actSync->setChecked(FSettings.Sync);
    cbbSongKey->setCurrentIndex(std::max(0, cbbSongKey->findData(FSettings.SongKey)));
    spnTranspose->setValue(FSettings.Transpose);
    actMatchLoudness->setChecked(FSettings.MatchLoudness);
    actOnlyTurnDown->setChecked(FSettings.OnlyTurnDown);
    actOnlyTurnDown->setEnabled(FSettings.MatchLoudness);
}

void TSongControls::Changed() {
    FSettings.SongTempo = spnSongTempo->value();
    FSettings.Sync = actSync->isChecked();
    FSettings.SongKey = cbbSongKey->currentData().toInt();
    FSettings.Transpose = spnTranspose->value();
    FSettings.MatchLoudness = actMatchLoudness->isChecked();
    FSettings.OnlyTurnDown = actOnlyTurnDown->isChecked();
    actOnlyTurnDown->setEnabled(FSettings.MatchLoudness);
    if (OnChanged)
        OnChanged(FSettings);
}
