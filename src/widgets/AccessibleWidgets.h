#pragma once

#include <QAccessible>

// Tells screen readers what the custom-painted shared widgets show: the capacity
// bar is a chart whose value lists each part and its share. Installed once by the
// application; calling it again changes nothing.
void InstallWidgetAccessibility();

// Adds a factory of accessible interfaces unless it is there already.
void InstallAccessibilityFactory(QAccessible::InterfaceFactory factory);
