#include "Velkin/UserControls/NotificationTop.h"

#include "Velkin/UserControls/ToastPopup.h"

NotificationTop::NotificationTop(QWidget *host) : m_host(host) {}

NotificationTop::NotificationTop(const QString &text, QWidget *host) : m_text(text), m_host(host)
{
}

void NotificationTop::Show(const QString &text)
{
    m_text = text;
    Show();
}

void NotificationTop::Show()
{
    if (!m_Popup)
        m_Popup = new ToastPopup(m_host ? m_host.data() : ToastPopup::DefaultHost(),
                                 ToastPopup::Placement::TopStrip);
    m_Popup->SetMargin(m_margin);
    m_Popup->Show(m_text);
}

void NotificationTop::SetMyMargin(const QMargins &margin)
{
    m_margin = margin;
    if (m_Popup)
        m_Popup->SetMargin(margin);
}
