#pragma once

#include <QColor>

// The colours the chart draws with, for the light or the dark theme.
struct GraphExTheme
{
    QColor GridBackground;
    QColor GridColorLight; // major grid lines
    QColor GridColorDark;  // minor grid lines
    QColor GridAxisColor;  // background of the axis label panels
    QColor AxisText;
    QColor XRuler;
    QColor YRuler;

    static GraphExTheme For(bool light)
    {
        GraphExTheme t;
        const QColor ink = light ? QColor(0, 0, 0) : QColor(255, 255, 255);
        t.GridBackground = light ? QColor(255, 255, 255) : QColor(0, 0, 0);
        t.GridColorLight = QColor(ink.red(), ink.green(), ink.blue(), 0x70);
        t.GridColorDark = QColor(ink.red(), ink.green(), ink.blue(), 0x40);
        t.GridAxisColor = light ? QColor(0xF2, 0xF2, 0xF2) : QColor(0xE0, 0xF2, 0xFF);
        t.AxisText = QColor(0, 0, 0);
        t.XRuler = light ? QColor("sienna") : QColor("gold");
        t.YRuler = light ? QColor("forestgreen") : QColor("lightgreen");
        return t;
    }
};
