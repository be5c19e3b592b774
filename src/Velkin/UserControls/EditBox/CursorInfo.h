/*
 * Holds caret coordinates and an opacity, where an empty optional means that no coordinate has
 * been set. The setters go through the inherited Set with the field and its property name, so the
 * name must match the accessor.
 */
#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"

#include <QPointF>
#include <optional>

// Caret coordinates of the view, for whoever follows the caret (the input method
// anchor among them).
class CursorInfo : public BindingNotifyBase
{
    Q_OBJECT
public:
    using BindingNotifyBase::BindingNotifyBase;

    std::optional<double> OldX0() const { return m_oldX0; }
    std::optional<double> OldY0() const { return m_oldY0; }
    std::optional<double> NewX1() const { return m_newX1; }
    std::optional<double> NewY1() const { return m_newY1; }
    double Opacity() const { return m_opacity; }
    void SetOldX0(std::optional<double> v) { Set(m_oldX0, v, QStringLiteral("OldX0")); }
    void SetOldY0(std::optional<double> v) { Set(m_oldY0, v, QStringLiteral("OldY0")); }
    void SetNewX1(std::optional<double> v) { Set(m_newX1, v, QStringLiteral("NewX1")); }
    void SetNewY1(std::optional<double> v) { Set(m_newY1, v, QStringLiteral("NewY1")); }
    void SetOpacity(double v) { Set(m_opacity, v, QStringLiteral("Opacity")); }

    // A plain public member: assigning it bypasses Set, so code that follows the other values
    // through Set learns nothing of it.
    QPointF IemPoint;

private:
    std::optional<double> m_oldX0, m_oldY0, m_newX1, m_newY1;
    double m_opacity = 1.0;
};
