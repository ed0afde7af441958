#pragma once

class QAbstractItemView;
class QWidget;

// Places Frame inside Panel so that it fills it.
void AttachFrame(QWidget* Frame, QWidget* Panel);

// The browser's selection colours: the palette's highlight while the view has
// the focus, a grey between its base and its text otherwise.
void SetSelectionColours(QAbstractItemView* View);
