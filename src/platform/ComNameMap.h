#pragma once

#include "platform/SerialDeviceInfo.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QVariantMap>
#include <functional>

// Gives serial devices their COM names. ttyS(n-1) is COMn; every other device gets
// the lowest free number from COM3 up the first time its identity is seen and keeps
// it across runs and re-plugs (the map identity -> n is stored through the saver).
// Safe to call from any thread.
class ComNameMap
{
public:
    using Saver = std::function<void(const QVariantMap &)>;

    static constexpr int FirstFree = 3;
    static constexpr int Last = 99;

    void Load(const QVariantMap &stored);
    QVariantMap ToVariant() const;
    // Called with the whole map whenever a new device got a number.
    void SetSaver(Saver saver);

    // Sets ComNumber of every device (0 when no number is left).
    void Assign(QList<SerialDeviceInfo> &devices);

    // n + 1 for "ttyS<n>" (up to COM99), 0 for any other node name.
    static int FixedNumber(const QString &node);

private:
    mutable QMutex m_lock;
    QHash<QString, int> m_numbers;
    Saver m_saver;
};
