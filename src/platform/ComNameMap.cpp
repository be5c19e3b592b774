/*
 * Hands out COM numbers in passes over the device list: the fixed numbers of ttyS nodes, then
 * those remembered by identity, then new ones for the rest. One mutex guards the map and the
 * saver, and Assign calls the saver with a copy of the map after unlocking. Load has to come
 * before the first Assign, or the stored numbers are not yet known to it.
 */
#include "platform/ComNameMap.h"

#include <QSet>

void ComNameMap::Load(const QVariantMap &stored)
{
    QMutexLocker locker(&m_lock);
    m_numbers.clear();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        bool ok = false;
        const int n = it.value().toInt(&ok);
        // A hand-edited or stale file must not hand out names outside COM3..COM99.
        if (ok && n >= FirstFree && n <= Last)
            m_numbers.insert(it.key(), n);
    }
}

QVariantMap ComNameMap::ToVariant() const
{
    QMutexLocker locker(&m_lock);
    QVariantMap out;
    for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

void ComNameMap::SetSaver(Saver saver)
{
    QMutexLocker locker(&m_lock);
    m_saver = std::move(saver);
}

int ComNameMap::FixedNumber(const QString &node)
{
    if (!node.startsWith(QLatin1String("ttyS")) || node.size() == 4)
        return 0;
    bool ok = false;
    // ttyS0 gives 1 and ttyS98 gives 99; ttyS99 would be 100 and gives 0, as does a tail that is
    // no number.
    const int n = node.mid(4).toInt(&ok);
    if (!ok || n < 0 || n + 1 > Last)
        return 0;
    return n + 1;
}

void ComNameMap::Assign(QList<SerialDeviceInfo> &devices)
{
    QVariantMap toSave;
    Saver saver;
    {
        QMutexLocker locker(&m_lock);
        // Collected first, so that a remembered number can't go to a device listed ahead of the
        // built-in port that owns it.
        QSet<int> fixed;
        for (const SerialDeviceInfo &d : devices) {
            if (const int n = FixedNumber(d.Node))
                fixed.insert(n);
        }
        QSet<int> used = fixed;
        bool changed = false;
        // Points into the list, which must not grow or shrink until these are numbered.
        QList<SerialDeviceInfo *> pending;
        for (SerialDeviceInfo &d : devices) {
            if (const int n = FixedNumber(d.Node)) {
                d.ComNumber = n;
                continue;
            }
            const auto it = m_numbers.constFind(d.Identity);
            // A stored number now taken by a built-in port (or by a device listed
            // twice) is given up, the device gets a new one below.
            if (it != m_numbers.constEnd() && !used.contains(it.value())) {
                d.ComNumber = it.value();
                used.insert(it.value());
            } else {
                pending.append(&d);
            }
        }
        // Numbers of absent devices count too, so that they find theirs again: with 3 stored for
        // an unplugged adapter, a new one gets 4.
        QSet<int> stored;
        for (int n : std::as_const(m_numbers))
            stored.insert(n);
        for (SerialDeviceInfo *d : pending) {
            int n = FirstFree;
            while (n <= Last && (used.contains(n) || stored.contains(n)))
                ++n;
            if (n > Last) {
                // Every number is stored for some device: reuse one that is not present.
                n = FirstFree;
                while (n <= Last && used.contains(n))
                    ++n;
            }
            if (n > Last) {
                d->ComNumber = 0;
                continue;
            }
            // A reused number is taken from its former owner, so that no two identities keep it.
            for (auto it = m_numbers.begin(); it != m_numbers.end();) {
                if (it.value() == n)
                    it = m_numbers.erase(it);
                else
                    ++it;
            }
            m_numbers.insert(d->Identity, n);
            stored.insert(n);
            used.insert(n);
            d->ComNumber = n;
            changed = true;
        }
        if (changed && m_saver) {
            for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it)
                toSave.insert(it.key(), it.value());
            saver = m_saver;
        }
    }
    // The mutex isn't recursive: a saver that calls ToVariant would hang if it were still held
    // here.
    if (saver)
        saver(toSave);
}
