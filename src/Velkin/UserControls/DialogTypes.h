#pragma once

// The answer of a modal box: which button closed it, or None for any other close.
enum class ContentDialogResult {
    None = 0,
    Primary = 1,
    Secondary = 2,
};

// Shown or collapsed, for the parts of a box that callers switch on and off.
enum class Visibility {
    Visible,
    Collapsed,
};
