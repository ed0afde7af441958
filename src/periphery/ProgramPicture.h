#pragma once

class QLabel;
class QWidget;

// A label showing the program's picture at size × size pixels.
QLabel* ProgramPictureLabel(QWidget* parent, int size);
