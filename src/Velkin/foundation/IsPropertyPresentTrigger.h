#pragma once

#include <QString>
#include <optional>

#include "Velkin/foundation/StateTriggerBase.h"

// Active when the presence of a property of a registered QObject type is the
// wanted one. Asked once, at the first use.
class IsPropertyPresentTrigger : public StateTriggerBase
{
    Q_OBJECT
public:
    using StateTriggerBase::StateTriggerBase;

    QString TypeName;
    QString PropertyName;

    bool IsPresent() const { return m_isPresent; }
    void SetIsPresent(bool wanted);

private:
    bool m_isPresent = false;
    std::optional<bool> m_answer;
};
