#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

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
    QColor TipBackground; // opaque

    static GraphExTheme For(bool light)
    {
        GraphExTheme t;
        const QColor ink = light ? QColor(0, 0, 0) : QColor(255, 255, 255);
        t.GridBackground = light ? QColor(255, 255, 255) : QColor(0, 0, 0);
        t.GridColorLight = QColor(ink.red(), ink.green(), ink.blue(), 0x70);
        t.GridColorDark = QColor(ink.red(), ink.green(), ink.blue(), 0x40);
        // The label strips take the theme as the plot does: light blue strips
        // round a black plot glare in the dark.
        t.GridAxisColor = light ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x20, 0x20, 0x20);
        t.AxisText = light ? QColor(0, 0, 0) : QColor(0xF0, 0xF0, 0xF0);
        t.XRuler = light ? QColor("sienna") : QColor("gold");
        t.YRuler = light ? QColor("forestgreen") : QColor("lightgreen");
        t.TipBackground = light ? QColor(0xFA, 0xFA, 0xFA) : QColor(0x30, 0x30, 0x30);
        return t;
    }

    // The settings panel's colours, so that it follows the chart's theme rather
    // than the desktop's.
    static QPalette PanelPalette(bool light)
    {
        const QColor window = light ? QColor(0xF3, 0xF3, 0xF3) : QColor(0x20, 0x20, 0x20);
        const QColor base = light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x2B, 0x2B, 0x2B);
        const QColor button = light ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x3A, 0x3A, 0x3A);
        const QColor text = light ? QColor(0x10, 0x10, 0x10) : QColor(0xF0, 0xF0, 0xF0);
        const QColor dim = light ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x80, 0x80, 0x80);
        // This constructor derives the remaining roles from the button and window colours; the
        // calls below override those that matter here.
        QPalette p(button, window);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            p.setColor(role, text);
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::AlternateBase, window);
        p.setColor(QPalette::ToolTipBase, base);
        p.setColor(QPalette::PlaceholderText, dim);
        p.setColor(QPalette::Highlight, light ? QColor(0x00, 0x78, 0xD7) : QColor(0x3D, 0x7E, 0xBF));
        p.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
        // Must follow the loop above: setColor without a group writes every group, the disabled
        // one included, and would undo the dimming.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, dim);
        return p;
    }

    // The contrast ratio of two opaque colours (1 to 21), from their relative
    // luminance as accessibility guidelines define it.
    static double Contrast(const QColor &a, const QColor &b)
    {
        auto luminance = [](const QColor &c) {
            auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
        };
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }

    // The background a line's name is shown on in its own colour: near black or
    // near white, whichever it stands out from more (at least 3.7:1 for any colour).
    static QColor NameChip(const QColor &line)
    {
        const QColor dark(0x20, 0x20, 0x20), light(0xF0, 0xF0, 0xF0);
        return Contrast(line, dark) >= Contrast(line, light) ? dark : light;
    }

    // Gives root and every widget inside it the palette. Set on root alone, it
    // does not reach children that a style sheet further up styles: they keep
    // the application's palette, dark text on the dark panel.
    static void ApplyPalette(QWidget *root, const QPalette &p)
    {
        root->setPalette(p);
        for (QWidget *w : root->findChildren<QWidget *>())
            w->setPalette(p);
    }
};
