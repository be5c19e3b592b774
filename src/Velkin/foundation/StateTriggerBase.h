#pragma once

#include <QObject>

// A condition a view can follow to switch its layout: active or not, with a signal
// on every real change. There are no visual-state groups to attach it to here, so
// the owner connects to IsActiveChanged itself.
class StateTriggerBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsActive() const { return m_isActive; }

signals:
    void IsActiveChanged();

protected:
    void SetActive(bool active)
    {
        if (active == m_isActive)
            return;
        m_isActive = active;
        emit IsActiveChanged();
    }

private:
    bool m_isActive = false;
};
