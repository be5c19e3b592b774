/*
 * Maps a screen's orientation and a device family to an active or inactive trigger. The screen's
 * signal and SetOrientation both go through OrientationChanged, which asks Evaluate and passes a
 * definite answer to SetActive. Construction alone evaluates nothing.
 */
#include "Velkin/foundation/OrientationStateTrigger.h"

#include <QGuiApplication>
#include <QScreen>

OrientationStateTrigger::OrientationStateTrigger(QObject *parent)
    : OrientationStateTrigger(QGuiApplication::primaryScreen(), QStringLiteral("Desktop"), parent)
{
}

OrientationStateTrigger::OrientationStateTrigger(QScreen *screen, const std::optional<QString> &qualifier,
                                                 QObject *parent)
    : StateTriggerBase(parent), m_screen(screen), m_qualifier(qualifier)
{
    // The trigger is the context: the connection ends with it, and a screen that
    // goes away takes its connection along.
    if (screen)
        connect(screen, &QScreen::orientationChanged, this, &OrientationStateTrigger::OrientationChanged);
}

void OrientationStateTrigger::SetOrientation(DeviceOrientations orientation)
{
    // Stored first, because OrientationChanged evaluates against it.
    m_orientation = orientation;
    // A missing or destroyed screen reads as PrimaryOrientation, for which Evaluate says inactive.
    OrientationChanged(m_screen ? m_screen->orientation() : Qt::PrimaryOrientation);
}

void OrientationStateTrigger::OrientationChanged(Qt::ScreenOrientation current)
{
    // An empty answer leaves the trigger as it was.
    if (const auto state = Evaluate(m_orientation, current, m_qualifier))
        SetActive(*state);
}

std::optional<bool> OrientationStateTrigger::Evaluate(DeviceOrientations wanted, Qt::ScreenOrientation current,
                                                      const std::optional<QString> &qualifier)
{
    if (current == Qt::PrimaryOrientation)
        return false;
    if (!qualifier)
        return std::nullopt;
    // Outside "Mobile" the actual turn doesn't matter: a portrait desktop screen still matches
    // DesktopLandscape.
    if (*qualifier != QLatin1String("Mobile"))
        return wanted == DeviceOrientations::DesktopLandscape;
    // Wanting MobileLandscape, InvertedLandscapeOrientation gives true and PortraitOrientation
    // false.
    switch (current) {
    case Qt::LandscapeOrientation:
    case Qt::InvertedLandscapeOrientation:
        return wanted == DeviceOrientations::MobileLandscape;
    case Qt::PortraitOrientation:
    case Qt::InvertedPortraitOrientation:
        return wanted == DeviceOrientations::MobilePortrait;
    default:
        return std::nullopt;
    }
}
