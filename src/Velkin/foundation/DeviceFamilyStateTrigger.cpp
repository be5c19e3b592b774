/*
 * Compares a device family fixed at construction with the family a caller asks for, and turns the
 * trigger on when they match. The comparison runs only in SetDeviceFamily, so constructing the
 * object does not evaluate it.
 */
#include "Velkin/foundation/DeviceFamilyStateTrigger.h"

#include "Velkin/foundation/DeviceInfo.h"

DeviceFamilyStateTrigger::DeviceFamilyStateTrigger(QObject *parent)
    : StateTriggerBase(parent), m_device(DeviceInfo::DeviceFamily())
{
}

DeviceFamilyStateTrigger::DeviceFamilyStateTrigger(const QString &familyName, QObject *parent)
    : StateTriggerBase(parent), m_device(FamilyOfName(familyName))
{
}

::DeviceFamily DeviceFamilyStateTrigger::FamilyOfName(const QString &name)
{
    static const struct
    {
        const char *name;
        ::DeviceFamily family;
    } names[] = {
        {"Windows.Mobile", ::DeviceFamily::Mobile}, {"Windows.Desktop", ::DeviceFamily::Desktop},
        {"Windows.Team", ::DeviceFamily::Team},     {"Windows.IoT", ::DeviceFamily::IoT},
        {"Windows.Xbox", ::DeviceFamily::Xbox},
    };
    // The match is exact, including case: "windows.mobile" gives Unknown here, whereas
    // DeviceInfo::FamilyFromName ignores case.
    for (const auto &n : names)
        if (name == QLatin1String(n.name))
            return n.family;
    return ::DeviceFamily::Unknown;
}

void DeviceFamilyStateTrigger::SetDeviceFamily(::DeviceFamily family)
{
    m_wanted = family;
    // Asking for Unknown activates the trigger if the device's own name was not recognised.
    SetActive(m_device == family);
}
