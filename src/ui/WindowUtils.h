#pragma once

class QWidget;

// Places Frame inside Panel so that it fills it.
void AttachFrame(QWidget* Frame, QWidget* Panel);
