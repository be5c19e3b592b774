#pragma once

#include <QPalette>

// The colours of the light and dark themes, drawn with the Fusion style. The
// default theme keeps the desktop's own style and palette.
class AppPalette
{
public:
    static QPalette Light();
    static QPalette Dark();
    // For check boxes in a theme: in Dark the box is filled lighter than the
    // window, since Fusion draws its edge in a shade of the window colour.
    static QPalette CheckBox(const QPalette &theme);

private:
    AppPalette() = default;
};
