#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"

#include <QMutex>
#include <QString>

// One entry of the COM list (COM1..COM99) with its presence marker. The presence
// walk sets Tip and IsExist on a pool thread, so PropertyChanged may arrive from
// there: widgets connect with a context object (queued). The getters are safe from
// any thread.
class COMPortInfo : public BindingNotifyBase
{
    Q_OBJECT
public:
    explicit COMPortInfo(const QString &name, QObject *parent = nullptr);

    QString Name() const;
    void SetName(const QString &value);

    // The present device's name without its "(COMn)" suffix; "" while absent.
    QString Tip() const;
    void SetTip(const QString &value);

    bool IsExist() const;
    // Also switches ShowExist / ShowNoExist (and notifies both names).
    void SetIsExist(bool value);

    // Visibilities of the two markers (true = visible); both hidden initially.
    bool ShowExist() const;
    bool ShowNoExist() const;

private:
    mutable QMutex m_lock;
    QString m_name;
    QString m_tip;
    bool m_isExist = false;
    bool m_showExist = false;
    bool m_showNoExist = false;
};
