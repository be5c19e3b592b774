/*
 * Computes where a popup fits beside its anchor, then moves and shows it there. Place is pure
 * arithmetic on global rectangles; ShowNear supplies them from the live widgets.
 */
#include "Velkin/UserControls/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect PopupPlacement::Place(const QSize &popup, const QRect &anchor, const QRect &available, Align align)
{
    const int w = qMin(popup.width(), available.width());
    const int h = qMin(popup.height(), available.height());

    // QRect::right() is inclusive, hence the + 1: an anchor ending at 99 and a width of 40 give x
    // = 60, covering 60 to 99.
    int x = align == Align::Left ? anchor.left() : anchor.right() + 1 - w;
    x = qBound(available.left(), x, available.right() + 1 - w);

    const int roomBelow = available.bottom() - anchor.bottom();
    const int roomAbove = anchor.top() - available.top();
    int y = anchor.bottom() + 1;
    // Flips above only if the popup fits there or there is more room than below: with 70 below,
    // 900 above and h = 100 it flips.
    if (h > roomBelow && (h <= roomAbove || roomAbove > roomBelow))
        y = anchor.top() - h;
    // Neither side may have room: the popup then covers the anchor rather than leave the screen.
    y = qBound(available.top(), y, available.bottom() + 1 - h);
    return QRect(x, y, w, h);
}

void PopupPlacement::ShowNear(QWidget *popup, QWidget *anchor, Align align)
{
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen *screen = anchor->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        popup->setGeometry(Place(popup->size(), anchorRect, screen->availableGeometry(), align));
    else
        popup->move(anchorRect.bottomLeft() + QPoint(0, 1));
    popup->show();
}
