/*
 * Switches the trigger on a cached type lookup, so TypeName must be set first.
 */
#include "Velkin/foundation/ApiInformationTrigger.h"

#include <QMetaType>

void ApiInformationTrigger::SetIsPresent(bool wanted)
{
    m_isPresent = wanted;
    if (!m_answer)
        m_answer = QMetaType::fromName(TypeName.toUtf8()).isValid();
    SetActive(wanted == *m_answer);
}
