#pragma once

#include <QWidget>

class TLevelBar;

// The pair of level meters of the preview panel: left channel on top, right
// below, each at the engine's full scale of 32768.
class TVuFrame : public QWidget {
public:
    static constexpr int FullScale = 32768;

    explicit TVuFrame(QWidget* parent = nullptr);

    int LevelL() const { return FLevelL; }
    void SetLevelL(int Value);
    int LevelR() const { return FLevelR; }
    void SetLevelR(int Value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int FLevelL = 0;
    int FLevelR = 0;
    TLevelBar* lvlVuL;
    TLevelBar* lvlVuR;
};
