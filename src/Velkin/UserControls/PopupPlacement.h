#pragma once

#include <QRect>

class QWidget;

// Where a hand-placed popup goes: below its anchor, above it when there is no
// room below, and always inside the screen's available area (what Qt's own
// menus and combo popups do).
class PopupPlacement
{
public:
    enum class Align { Left, Right }; // which anchor edge the popup lines up with

    // The popup's rectangle for an anchor and an available area, all in global
    // coordinates. A popup larger than the area is shrunk to it.
    static QRect Place(const QSize &popup, const QRect &anchor, const QRect &available, Align align = Align::Left);

    // Places popup (at its current size) next to anchor on anchor's screen and shows it.
    static void ShowNear(QWidget *popup, QWidget *anchor, Align align = Align::Left);

private:
    PopupPlacement() = default;
};
