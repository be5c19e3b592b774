#pragma once

class QBrush;
class QFrame;
class QPushButton;
class QWidget;

// The colour pickers' face: a button holding a framed swatch, laid out flush left in
// `owner`. Returns the button; `swatch` receives the frame.
QPushButton *BuildColorSwatchButton(QWidget *owner, QFrame *&swatch);

// Fills the swatch frame with `brush`.
void PaintColorSwatch(QFrame *swatch, const QBrush &brush);
