#pragma once

#include <QPalette>

// The colours of the light and dark themes, drawn with the Fusion style. The
// default theme keeps the desktop's own style and palette.
class AppPalette
{
public:
    static QPalette Light();
    static QPalette Dark();

private:
    AppPalette() = default;
};
