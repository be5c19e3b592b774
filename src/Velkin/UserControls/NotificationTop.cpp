/*
 * Keeps a text and a margin and shows them as a strip at the window's top through a ToastPopup.
 * The popup deletes itself after fading out, which clears the QPointer, so a later Show builds a
 * new one.
 */
#include "Velkin/UserControls/NotificationTop.h"

#include "Velkin/UserControls/ToastPopup.h"

#include <QCoreApplication>
#include <QThread>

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
    QCoreApplication *app = QCoreApplication::instance();
    // The host is captured as a QPointer: if it dies before the call runs, the strip falls back to
    // the default host.
    if (app && QThread::currentThread() != app->thread()) {
        // Widgets live on the GUI thread: a message from a pool thread is shown from there.
        QMetaObject::invokeMethod(app, [text = m_text, host = m_host, margin = m_margin] {
            NotificationTop toast(text, host.data());
            toast.SetMyMargin(margin);
            toast.Show();
        });
        return;
    }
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
