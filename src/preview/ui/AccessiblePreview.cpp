#include "preview/ui/AccessiblePreview.h"

#include "preview/ui/LevelBar.h"
#include "widgets/AccessibleWidgets.h"

#include <QAccessibleWidget>

namespace {

class TAccessibleLevelBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccessibleLevelBar(TLevelBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QStringLiteral("%1 %").arg(Percent());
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
    int Percent() const { return Bar().Maximum() > 0 ? 100 * Bar().Value() / Bar().Maximum() : 0; }
};

QAccessibleInterface* PreviewAccessibility(const QString&, QObject* object) {
    if (auto* bar = dynamic_cast<TLevelBar*>(object))
        return new TAccessibleLevelBar(bar);
    return nullptr;
}

} // namespace

void InstallPreviewAccessibility() {
    InstallAccessibilityFactory(PreviewAccessibility);
}
