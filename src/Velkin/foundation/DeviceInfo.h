#pragma once

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/DeviceFamily.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class ScreenSaverBackend;

// Device queries and requests the pages share: the device family, the status
// bar (phones only, so nothing on a desktop), keeping the screen on, theme
// mapping, display and language. Used on the GUI thread.
class DeviceInfo
{
public:
    static ::DeviceFamily DeviceFamily();
    // The family of a device-family name such as "Windows.Mobile": any name
    // that is not one of the known others, and no name, is a desktop.
    static ::DeviceFamily FamilyFromName(const QString &name);

    // The platform's name of this device family and its version number as
    // decimal text (four 16-bit parts packed into 64 bits), as used in mails.
    static QString DeviceFamilyName();
    static QString DeviceFamilyVersion();
    // "<name>   a.b.c.d" with the four 16-bit parts of the version, high first;
    // nothing when the version text is not a number.
    static std::optional<QString> DeviceLine(const QString &name, const QString &versionText);

    // Hides (true) or shows the status bar where the device has one; a desktop
    // has none, so this does nothing here.
    static void StatusBarHide(bool hide);

    // Keep-screen-on request. A failed request or release is swallowed and
    // leaves the flag as it was; a second open makes no second request.
    static void OpenScreenSteady();
    static void CloseScreenSteady();
    static void SetDisplayRequest(bool state);
    static bool IsDisplay();
    // Replaces the desktop service (for tests); the old request is dropped
    // without being released and the flag is cleared.
    static void SetScreenSaverBackend(std::unique_ptr<ScreenSaverBackend> backend);

    // 1 is light, 2 is dark; anything else, or nothing, keeps theme.
    static AppConfig::Theme SetAppTheme(AppConfig::Theme theme, std::optional<int> i);

    static float GetDpi();
    static QString DeviceLanguage();

    // Theme colours; the status bar colouring does nothing where there is no
    // status bar (a desktop).
    static QColor ApplicationPageBackgroundColor();
    static QColor AccentColor();
    static void SetStatusBarColor(const QBrush &brush);

private:
    DeviceInfo() = default;
};
