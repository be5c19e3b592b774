#pragma once

// Keeps the screen on (no blanking, no screen saver) while a request is held.
// Tests put a fake in place of the desktop service.
class ScreenSaverBackend
{
public:
    virtual ~ScreenSaverBackend() = default;
    // Returns false when the request could not be made; nothing is held then.
    virtual bool Inhibit() = 0;
    // Releases the request made by Inhibit; false when there was none or the
    // service refused.
    virtual bool UnInhibit() = 0;
};
