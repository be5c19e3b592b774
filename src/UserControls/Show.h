#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"

// The title of the selected command list: "List -> " and the list's name, or
// "List - No" before any list was chosen.
class Show : public BindingNotifyBase
{
    Q_OBJECT
public:
    explicit Show(QObject *parent = nullptr) : BindingNotifyBase(parent) {}

    QString Name() const { return m_name; }
    void SetName(const QString &value) { Set(m_name, QStringLiteral("List -> ") + value, QStringLiteral("Name")); }

private:
    QString m_name = QStringLiteral("List - No");
};
