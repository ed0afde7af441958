/*
 * Gives the custom-painted level bar and waveform frame their own screen-reader interfaces.
 * PreviewAccessibility is the factory: for each object Qt asks about, it builds a
 * TAccessibleLevelBar or a TAccessibleWaveform when the object is one of those widgets, and
 * returns nullptr for anything else so other interfaces apply. InstallPreviewAccessibility passes
 * that factory on.
 */
#include "preview/ui/AccessiblePreview.h"

#include "preview/ui/LevelBar.h"
#include "preview/ui/WaveformFrame.h"
#include "widgets/AccessibleWidgets.h"

#include <QAccessibleWidget>
#include <QFileInfo>

namespace {

// Reports a TLevelBar as a progress bar with a numeric value, read from the widget each time it is
// queried.
class TAccessibleLevelBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccessibleLevelBar(TLevelBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the value interface is answered here; every other interface type goes to the base,
        // so the bar keeps standard widget behaviour.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QStringLiteral("%1 %").arg(Percent());
        // A bar with no accessible name of its own is announced as "Level"; a name set on the
        // widget wins.
        if (kind == QAccessible::Name && Bar().accessibleName().isEmpty())
            return QStringLiteral("Level");
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Bar().Value(); }
    void setCurrentValue(const QVariant&) override {} // a meter shows, it takes no input
    QVariant maximumValue() const override { return Bar().Maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const TLevelBar& Bar() const { return *static_cast<const TLevelBar*>(widget()); }
    // Integer division truncates, and a maximum of zero or less reports 0 instead of dividing.
    int Percent() const { return Bar().Maximum() > 0 ? 100 * Bar().Value() / Bar().Maximum() : 0; }
};

// The waveform: what it shows and where the playback line stands.
class TAccessibleWaveform : public QAccessibleWidget {
public:
    explicit TAccessibleWaveform(TWaveformFrame* frame) : QAccessibleWidget(frame, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override {
        const auto* frame = static_cast<const TWaveformFrame*>(widget());
        switch (kind) {
        case QAccessible::Name:
            // The name uses the file's complete base name, so "/loops/kick.01.wav" reads as
            // "Waveform of kick.01".
            return frame->Filename().isEmpty() ? QStringLiteral("Waveform")
                                               : QStringLiteral("Waveform of %1")
                                                     .arg(QFileInfo(frame->Filename()).completeBaseName());
        case QAccessible::Value:
            return frame->Filename().isEmpty() ? QStringLiteral("No sample") : frame->PositionText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* PreviewAccessibility(const QString&, QObject* object) {
    if (auto* bar = dynamic_cast<TLevelBar*>(object))
        return new TAccessibleLevelBar(bar);
    if (auto* frame = dynamic_cast<TWaveformFrame*>(object))
        return new TAccessibleWaveform(frame);
    return nullptr;
}

} // namespace

void InstallPreviewAccessibility() {
    InstallAccessibilityFactory(PreviewAccessibility);
}
