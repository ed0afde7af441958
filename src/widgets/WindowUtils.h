#pragma once

class QAbstractItemView;
class QWidget;

// Places Frame inside Panel so that it fills it.
void AttachFrame(QWidget* Frame, QWidget* Panel);

// The browser's selection colours: blue while the view has the focus, grey otherwise.
void SetSelectionColours(QAbstractItemView* View);
