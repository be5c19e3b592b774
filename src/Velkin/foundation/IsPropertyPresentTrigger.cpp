#include "Velkin/foundation/IsPropertyPresentTrigger.h"

#include <QMetaObject>
#include <QMetaType>

void IsPropertyPresentTrigger::SetIsPresent(bool wanted)
{
    m_isPresent = wanted;
    if (!m_answer) {
        // Pointer types carry the meta object ("QTimer*"); plain names are tried too.
        QMetaType type = QMetaType::fromName((TypeName + QLatin1Char('*')).toUtf8());
        if (!type.metaObject())
            type = QMetaType::fromName(TypeName.toUtf8());
        const QMetaObject *meta = type.metaObject();
        m_answer = meta && meta->indexOfProperty(PropertyName.toUtf8().constData()) >= 0;
    }
    SetActive(wanted == *m_answer);
}
