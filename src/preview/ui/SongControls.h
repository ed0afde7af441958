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

    // "Fit Preview to Song": sync, stepping the song key, transpose and the level switches.
    QMenu* Menu() const { return FMenu; }

    QDoubleSpinBox* spnSongTempo;
    QToolButton* btnSync;
    QComboBox* cbbSongKey;
    QSpinBox* spnTranspose;
    QAction* actSync;
    QAction* actStartOnBeat;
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
