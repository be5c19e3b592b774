/*
 * Guards each field of a port entry with one mutex, so a getter returns a copy taken under the
 * lock. A setter drops a value equal to the stored one, and otherwise stores it and notifies by
 * property name.
 */
#include "Velkin/ports/COMPortInfo.h"

COMPortInfo::COMPortInfo(const QString &name, QObject *parent) : BindingNotifyBase(parent), m_name(name) {}

QString COMPortInfo::Name() const
{
    QMutexLocker locker(&m_lock);
    return m_name;
}

void COMPortInfo::SetName(const QString &value)
{
    QMutexLocker locker(&m_lock);
    if (m_name == value)
        return;
    m_name = value;
    // Unlocked first because a handler run directly by the notification may call a getter, and a
    // second lock of this mutex on the same thread would deadlock.
    locker.unlock();
    OnPropertyChanged(QStringLiteral("Name"));
}

QString COMPortInfo::Tip() const
{
    QMutexLocker locker(&m_lock);
    return m_tip;
}

void COMPortInfo::SetTip(const QString &value)
{
    QMutexLocker locker(&m_lock);
    if (m_tip == value)
        return;
    m_tip = value;
    locker.unlock();
    OnPropertyChanged(QStringLiteral("Tip"));
}

bool COMPortInfo::IsExist() const
{
    QMutexLocker locker(&m_lock);
    return m_isExist;
}

void COMPortInfo::SetIsExist(bool value)
{
    QMutexLocker locker(&m_lock);
    if (m_isExist == value)
        return;
    m_isExist = value;
    m_showExist = value;
    m_showNoExist = !value;
    locker.unlock();
    OnPropertyChanged(QStringLiteral("IsExist"));
    OnPropertyChanged(QStringLiteral("ShowExist"));
    OnPropertyChanged(QStringLiteral("ShowNoExist"));
}

bool COMPortInfo::ShowExist() const
{
    QMutexLocker locker(&m_lock);
    return m_showExist;
}

bool COMPortInfo::ShowNoExist() const
{
    QMutexLocker locker(&m_lock);
    return m_showNoExist;
}
