#pragma once

#include <QPointer>
#include <QString>
#include <optional>

#include "Velkin/foundation/StateTriggerBase.h"

class QScreen;

enum class DeviceOrientations { None = 0, DesktopLandscape = 1, MobileLandscape = 2, MobilePortrait = 3 };

// Active when the screen is turned the chosen way for the kind of device.
class OrientationStateTrigger : public StateTriggerBase
{
    Q_OBJECT
public:
    // Follows the primary screen of a desktop.
    explicit OrientationStateTrigger(QObject *parent = nullptr);
    // Follows this screen (may be null) on a device of this family qualifier
    // ("Desktop", "Mobile"; empty optional = no qualifier).
    OrientationStateTrigger(QScreen *screen, const std::optional<QString> &qualifier,
                            QObject *parent = nullptr);

    DeviceOrientations Orientation() const { return m_orientation; }
    void SetOrientation(DeviceOrientations orientation);

    // Re-evaluates against an orientation (the screen's on every change).
    void OrientationChanged(Qt::ScreenOrientation current);

    // The new state for an orientation on a device; empty = unchanged.
    static std::optional<bool> Evaluate(DeviceOrientations wanted, Qt::ScreenOrientation current,
                                        const std::optional<QString> &qualifier);

private:
    QPointer<QScreen> m_screen;
    std::optional<QString> m_qualifier;
    DeviceOrientations m_orientation = DeviceOrientations::None;
};
