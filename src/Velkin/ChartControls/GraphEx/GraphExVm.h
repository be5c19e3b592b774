/*
 * Holds the ruler brushes and a visibility flag, and passes each change to the base class's Set
 * together with the property's name.
 */
#pragma once

#include <QBrush>

#include "Velkin/foundation/BindingNotifyBase.h"

// Ruler brushes and ruler visibility of a chart.
class GraphExVm : public BindingNotifyBase
{
public:
    explicit GraphExVm(QObject *parent = nullptr) : BindingNotifyBase(parent) {}

    const QBrush &XRulerBrush() const { return m_xRulerBrush; }
    // GraphExPlot::drawRulers takes only the brush's colour, so a pattern or gradient does not
    // show on the ruler lines.
    void SetXRulerBrush(const QBrush &b) { Set(m_xRulerBrush, b, QStringLiteral("XRulerBrush")); }
    const QBrush &YRulerBrush() const { return m_yRulerBrush; }
    void SetYRulerBrush(const QBrush &b) { Set(m_yRulerBrush, b, QStringLiteral("YRulerBrush")); }
    bool IsShowRuler() const { return m_isShowRuler; }
    void SetIsShowRuler(bool v) { Set(m_isShowRuler, v, QStringLiteral("IsShowRuler")); }

private:
    QBrush m_xRulerBrush{Qt::yellow};
    QBrush m_yRulerBrush{Qt::yellow};
    bool m_isShowRuler = false;
};
