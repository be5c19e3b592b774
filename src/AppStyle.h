#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

// Fusion, with the scroll bars' grooves (and long handles) drawn from cached
// pixmaps. Fusion fills a groove with a gradient over the bar's whole length
// and outlines it in translucent lines, and a handle likewise over its length;
// Qt's raster engine hands each such fill of more than about a hundred rows to
// its GUI thread pool and waits for it, and a view that keeps growing repaints
// its bar several times a second. The groove changes only with its size,
// colours and state, so it is drawn once per look; Fusion draws a short handle
// and the arrows over it as before.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();

    // The style for the application: the themes always get it; otherwise, the
    // desktop's style stays, but plain Fusion (what Qt picks without a desktop
    // theme) is replaced by this one, which looks the same.
    static void Install(bool theme);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    // Draws the groove (and a long handle) from the cache; returns what it drew.
    SubControls drawCached(const QStyleOptionSlider &bar, QPainter *painter, const QWidget *widget) const;
};
