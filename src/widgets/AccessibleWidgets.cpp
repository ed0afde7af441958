/*
 * Supplies screen readers with text for the custom-painted capacity bar. The factory returns
 * TAccessibleCapacityBar for that widget type and null for any other object. The wrapper reports a
 * name, and as value and description it reports the bar's share texts followed by its total.
 */
#include "widgets/AccessibleWidgets.h"

#include "widgets/CapacityBar.h"

#include <QAccessibleWidget>

namespace {

class TAccessibleCapacityBar : public QAccessibleWidget {
public:
    explicit TAccessibleCapacityBar(TCapacityBar* bar) : QAccessibleWidget(bar, QAccessible::Chart) {}

    QString text(QAccessible::Text kind) const override {
        const auto* bar = static_cast<const TCapacityBar*>(widget());
        switch (kind) {
        case QAccessible::Name:
            // Falls back to "Chart" when no accessible name is set.
            return bar->accessibleName().isEmpty() ? QStringLiteral("Chart") : bar->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            // With a zero or negative total, the bar reads "Empty" instead of listing shares.
            return bar->Total() > 0 ? (bar->ShareTexts() << bar->TotalText()).join(QStringLiteral("; "))
                                    : QStringLiteral("Empty");
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* WidgetAccessibility(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<TCapacityBar*>(object))
        return new TAccessibleCapacityBar(bar);
    return nullptr;
}

} // namespace

void InstallAccessibilityFactory(QAccessible::InterfaceFactory factory) {
    // Kept across calls so each factory is passed to QAccessible only once.
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}

void InstallWidgetAccessibility() {
    InstallAccessibilityFactory(WidgetAccessibility);
}
