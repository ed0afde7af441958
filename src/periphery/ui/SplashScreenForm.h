#pragma once

#include <QDateTime>
#include <QWidget>

class QLabel;

// The window shown while the program starts: its picture, version and what
// start-up is doing. It stays at least 600 ms so that it can be read.
class TSplashScreenForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashScreenForm(QWidget* parent = nullptr);

    void ShowProgress(const QString& AMessageText);
    void PauseIfNecessary();

    QLabel* img1;
    QLabel* lblVersion;
    QLabel* lblProgress;

private:
    QDateTime FStartTime;
};

// The splash while it exists; cleared when it is released.
extern TSplashScreenForm* SplashScreenForm;
