#pragma once

#include <QString>
#include <optional>

#include "Velkin/foundation/StateTriggerBase.h"

// Active when the presence of a type in Qt's meta-type registry is the wanted one.
// The registry is asked once, at the first use.
class ApiInformationTrigger : public StateTriggerBase
{
    Q_OBJECT
public:
    using StateTriggerBase::StateTriggerBase;

    QString TypeName;

    bool IsPresent() const { return m_isPresent; }
    void SetIsPresent(bool wanted);

private:
    bool m_isPresent = false;
    std::optional<bool> m_answer;
};
