#pragma once

#include <QString>

#include "Velkin/foundation/DeviceFamily.h"
#include "Velkin/foundation/StateTriggerBase.h"

// Active when the device is of the chosen family.
class DeviceFamilyStateTrigger : public StateTriggerBase
{
    Q_OBJECT
public:
    // The device of this program: a desktop.
    explicit DeviceFamilyStateTrigger(QObject *parent = nullptr);
    // A device with this family name ("Windows.Desktop", "Windows.Mobile", ...).
    explicit DeviceFamilyStateTrigger(const QString &familyName, QObject *parent = nullptr);

    ::DeviceFamily DeviceFamily() const { return m_wanted; }
    void SetDeviceFamily(::DeviceFamily family);

    // The family of a device-family name; any name that is not one of the five
    // known ones is Unknown.
    static ::DeviceFamily FamilyOfName(const QString &name);

private:
    ::DeviceFamily m_device;
    ::DeviceFamily m_wanted = ::DeviceFamily::Unknown;
};
