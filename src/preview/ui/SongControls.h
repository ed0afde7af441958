#pragma once

#include "core/PreviewSettings.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QMenu;
class QSpinBox;
class QToolButton;

// The preview panel's row that fits samples to the song: "Song tempo", the
// "Sync" switch, "Song key" and the transpose control. The switches are actions
// too, so that the View menu carries the same ones (Menu()). Every change is
// handed on at once through OnChanged.
class TSongControls : public QWidget {
public:
    explicit TSongControls(QWidget* parent = nullptr);

    // Shows settings without handing them on.
    void SetSettings(const TPreviewSettings& settings);
    const TPreviewSettings& Settings() const { return FSettings; }
    std::function<void(const TPreviewSettings&)> OnChanged;
    // The user set the song tempo (while a Link session is followed, it is proposed to it).
    std::function<void(double tempo)> OnTempoSet;
    // A followed session's tempo becomes the song's, handed on through OnChanged.
    void ShowSessionTempo(double tempo);

    // "Fit Preview to Song": sync, following Link, stepping the song key, transpose and the level switches.
    QMenu* Menu() const { return FMenu; }

    QDoubleSpinBox* spnSongTempo;
    QToolButton* btnSync;
    QComboBox* cbbSongKey;
    QSpinBox* spnTranspose;
    QAction* actSync;
    QAction* actStartOnBeat;
    QAction* actFollowLink;
    QAction* actMatchLoudness;
    QAction* actOnlyTurnDown;

private:
    void CreateActions();
    void CreateMenu();
    void StepKey(int step);
    void Changed();
    void Show();

    TPreviewSettings FSettings;
    QMenu* FMenu;
};
