/*
 * Answers the pages' questions about the device from Qt and holds the one request that keeps the
 * screen on. That request is the only state: a backend and a flag, created on first use and shared
 * by the open, close and query calls. The version is packed into one number by DeviceFamilyVersion
 * and unpacked again by DeviceLine, so both must keep the same layout of four 16-bit parts.
 */
#include "Velkin/foundation/DeviceInfo.h"

#include "platform/ScreenSaver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

namespace {

// isDisplay is true only while a request accepted by display is believed to be held.
struct DisplayState
{
    std::unique_ptr<ScreenSaverBackend> display;
    bool isDisplay = false;
};

DisplayState &state()
{
    static DisplayState s;
    // Checked on each call, not just the first, so setting a null backend brings the desktop
    // service back at the next use.
    if (!s.display)
        s.display = std::make_unique<ScreenSaver>(QCoreApplication::applicationName(),
                                                  QStringLiteral("A serial link is being watched"));
    return s;
}

} // namespace

::DeviceFamily DeviceInfo::DeviceFamily()
{
    // A Linux machine running this program is a desktop (or a laptop, the same
    // family); the name query stays for the mapping rule.
    return FamilyFromName(QString());
}

::DeviceFamily DeviceInfo::FamilyFromName(const QString &name)
{
    // Lower-casing makes the comparison ignore case, so the literals below must stay in lower
    // case.
    const QString lower = name.toLower();
    if (lower == QLatin1String("windows.mobile"))
        return DeviceFamily::Mobile;
    if (lower == QLatin1String("windows.team"))
        return DeviceFamily::Team;
    if (lower == QLatin1String("windows.iot"))
        return DeviceFamily::IoT;
    if (lower == QLatin1String("windows.xbox"))
        return DeviceFamily::Xbox;
    return DeviceFamily::Desktop;
}

QString DeviceInfo::DeviceFamilyName()
{
    return QSysInfo::prettyProductName();
}

QString DeviceInfo::DeviceFamilyVersion()
{
    // The kernel release ("6.1.0-18-amd64") packed like a four-part version.
    const QString release = QSysInfo::kernelVersion();
    static const QRegularExpression number(QStringLiteral("\\d+"));
    quint64 packed = 0;
    int parts = 0;
    // The first number goes to the top 16 bits. "6.1.0-18-amd64" gives 6, 1, 0 and 18, packed as
    // 1688854155231250; the 64 of "amd64" is a fifth number and is not read. A release with fewer
    // numbers leaves the low parts zero.
    for (auto it = number.globalMatch(release); it.hasNext() && parts < 4; ++parts) {
        // The mask keeps a part above 65535 from spilling into the part before it.
        const quint64 part = it.next().captured().toULongLong() & 0xFFFF;
        packed |= part << (16 * (3 - parts));
    }
    return QString::number(packed);
}

std::optional<QString> DeviceInfo::DeviceLine(const QString &name, const QString &versionText)
{
    bool ok = false;
    const quint64 v = versionText.trimmed().toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return name + QStringLiteral("   %1.%2.%3.%4")
                      .arg((v >> 48) & 0xFFFF)
                      .arg((v >> 32) & 0xFFFF)
                      .arg((v >> 16) & 0xFFFF)
                      .arg(v & 0xFFFF);
}

void DeviceInfo::StatusBarHide(bool hide)
{
    // Only phones have a status bar.
    if (DeviceFamily() != DeviceFamily::Mobile)
        return;
    Q_UNUSED(hide);
}

void DeviceInfo::OpenScreenSteady()
{
    DisplayState &s = state();
    // The flag is tested first, so a request already held is not made again. After a refusal the
    // flag stays false and the next open tries again.
    if (!s.isDisplay && !s.display->Inhibit())
        return;
    s.isDisplay = true;
}

void DeviceInfo::CloseScreenSteady()
{
    DisplayState &s = state();
    // A refused release leaves the request held, and the flag says so: the next
    // close tries again.
    if (s.isDisplay && !s.display->UnInhibit())
        return;
    s.isDisplay = false;
}

void DeviceInfo::SetDisplayRequest(bool on)
{
    if (on)
        OpenScreenSteady();
    else
        CloseScreenSteady();
}

bool DeviceInfo::IsDisplay()
{
    return state().isDisplay;
}

void DeviceInfo::SetScreenSaverBackend(std::unique_ptr<ScreenSaverBackend> backend)
{
    DisplayState &s = state();
    // Replacing the pointer destroys the old backend, so the flag must be cleared with it: the new
    // one holds no request yet.
    s.display = std::move(backend);
    s.isDisplay = false;
}

AppConfig::Theme DeviceInfo::SetAppTheme(AppConfig::Theme theme, std::optional<int> i)
{
    // Only works out which theme to use; nothing is applied or saved here.
    return AppConfig::GetAppTheme(i).value_or(theme);
}

float DeviceInfo::GetDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the usual 96 dots per inch is assumed.
    return screen ? float(screen->logicalDotsPerInch()) : 96.0f;
}

QString DeviceInfo::DeviceLanguage()
{
    return QLocale::system().bcp47Name();
}

QColor DeviceInfo::ApplicationPageBackgroundColor()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor DeviceInfo::AccentColor()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

void DeviceInfo::SetStatusBarColor(const QBrush &brush)
{
    // A desktop window has no status bar to colour.
    Q_UNUSED(brush);
}
