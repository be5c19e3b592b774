/*
 * Builds two fixed palettes from one colour list each, and derives a check box palette from
 * whichever palette it is given. Light and Dark fill a Roles and pass it to build, which spreads
 * the colours over the QPalette roles. CheckBox works on a finished palette, so it also accepts
 * one that was not built here.
 */
#include "AppPalette.h"

#include <QColor>

namespace {

// Light and Dark fill this by position, so a field added or moved here needs the same change in
// both lists. Every field is a QColor, so the compiler does not notice two that are swapped.
struct Roles
{
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight,
        highlightedText, link, toolTipBase, toolTipText, placeholder, disabledText, mid, dark,
        light, shadow;
};

QPalette build(const Roles &r)
{
    QPalette p;
    p.setColor(QPalette::Window, r.window);
    p.setColor(QPalette::WindowText, r.windowText);
    p.setColor(QPalette::Base, r.base);
    p.setColor(QPalette::AlternateBase, r.alternateBase);
    p.setColor(QPalette::Text, r.text);
    p.setColor(QPalette::Button, r.button);
    p.setColor(QPalette::ButtonText, r.buttonText);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, r.highlight);
    p.setColor(QPalette::HighlightedText, r.highlightedText);
    p.setColor(QPalette::Link, r.link);
    p.setColor(QPalette::LinkVisited, r.link);
    p.setColor(QPalette::ToolTipBase, r.toolTipBase);
    p.setColor(QPalette::ToolTipText, r.toolTipText);
    p.setColor(QPalette::PlaceholderText, r.placeholder);
    p.setColor(QPalette::Light, r.light);
    p.setColor(QPalette::Midlight, r.button.lighter(110));
    p.setColor(QPalette::Mid, r.mid);
    p.setColor(QPalette::Dark, r.dark);
    p.setColor(QPalette::Shadow, r.shadow);
    // The calls above set a role for all colour groups at once, so the disabled colours have to
    // come after them or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, r.disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, r.mid);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, r.disabledText);
    return p;
}

} // namespace

QPalette AppPalette::Light()
{
    return build({QColor(0xF3, 0xF3, 0xF3), QColor(0x1B, 0x1B, 0x1B), QColor(0xFF, 0xFF, 0xFF),
                  QColor(0xF7, 0xF7, 0xF7), QColor(0x1B, 0x1B, 0x1B), QColor(0xFB, 0xFB, 0xFB),
                  QColor(0x1B, 0x1B, 0x1B), QColor(0x00, 0x67, 0xC0), QColor(0xFF, 0xFF, 0xFF),
                  QColor(0x00, 0x5F, 0xB8), QColor(0xFF, 0xFF, 0xFF), QColor(0x1B, 0x1B, 0x1B),
                  QColor(0x80, 0x80, 0x80), QColor(0xA0, 0xA0, 0xA0), QColor(0xC8, 0xC8, 0xC8),
                  QColor(0x9A, 0x9A, 0x9A), QColor(0xFF, 0xFF, 0xFF), QColor(0x60, 0x60, 0x60)});
}

QPalette AppPalette::Dark()
{
    return build({QColor(0x20, 0x20, 0x20), QColor(0xF0, 0xF0, 0xF0), QColor(0x2B, 0x2B, 0x2B),
                  QColor(0x32, 0x32, 0x32), QColor(0xF0, 0xF0, 0xF0), QColor(0x37, 0x37, 0x37),
                  QColor(0xF0, 0xF0, 0xF0), QColor(0x4C, 0xC2, 0xFF), QColor(0x00, 0x00, 0x00),
                  QColor(0x99, 0xEB, 0xFF), QColor(0x2B, 0x2B, 0x2B), QColor(0xF0, 0xF0, 0xF0),
                  QColor(0x9A, 0x9A, 0x9A), QColor(0x78, 0x78, 0x78), QColor(0x50, 0x50, 0x50),
                  QColor(0x18, 0x18, 0x18), QColor(0x48, 0x48, 0x48), QColor(0x00, 0x00, 0x00)});
}

QPalette AppPalette::CheckBox(const QPalette &theme)
{
    QPalette p = theme;
    const QColor base = theme.color(QPalette::Base);
    // Lightness runs from 0 to 255, and a base in the upper half goes back unchanged: the white
    // base of Light gives 255, the 0x2B grey of Dark gives 43.
    if (base.lightness() >= 128)
        return p;
    const QColor text = theme.color(QPalette::Text);
    // Moves a channel 22% of the way from base to text in whole numbers. In Dark, 43 towards 240
    // gives 43 + 197 * 22 / 100 = 86.
    const auto mix = [](int a, int b) { return a + (b - a) * 22 / 100; };
    p.setColor(QPalette::Base, QColor(mix(base.red(), text.red()), mix(base.green(), text.green()),
                                      mix(base.blue(), text.blue())));
    return p;
}
