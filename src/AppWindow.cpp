/*
 * Opens the main window centred on the primary screen's free area and stores its size when
 * AppLifecycle signals Suspending. SaveSize writes the text that parseSize reads at the next
 * start, and LaunchSize fits the result to the screen.
 */
#include "AppWindow.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppLifecycle.h"
#include "Velkin/foundation/PackageInfo.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {

const QString sizeKey = QStringLiteral("AppWindowSize");

// Text in another form, such as "90x" or none at all, gives an invalid QSize, which LaunchSize
// treats as nothing stored.
QSize parseSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return QSize();
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

} // namespace

AppWindow::AppWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(PackageInfo::AppName());
    setMinimumSize(480, 360);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize stored = parseSize(AppConfig::ReadString(sizeKey).value_or(QString()));
    const QSize size = LaunchSize(stored, available.size());
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));

    connect(AppLifecycle::Instance(), &AppLifecycle::Suspending, this, &AppWindow::SaveSize);
}

QSize AppWindow::LaunchSize(const QSize &stored, const QSize &available)
{
    // With nothing stored, an area of 1280x800 gives 960x600.
    const QSize wanted = stored.isValid() && !stored.isEmpty() ? stored : available * 3 / 4;
    return wanted.boundedTo(available);
}

void AppWindow::SaveSize()
{
    // The size of a maximized or full-screen window is not stored, so the last normal size on
    // record stays.
    if (isMaximized() || isFullScreen())
        return;
    AppConfig::Save(sizeKey, QStringLiteral("%1x%2").arg(width()).arg(height()));
}
