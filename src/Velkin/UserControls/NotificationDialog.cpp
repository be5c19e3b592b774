#include "Velkin/UserControls/NotificationDialog.h"

#include "Velkin/UserControls/ToastPopup.h"

#include <QCoreApplication>
#include <QThread>

NotificationDialog::NotificationDialog(QWidget *host) : m_host(host) {}

NotificationDialog::NotificationDialog(const QString &text, QWidget *host)
    : m_text(text), m_host(host)
{
}

void NotificationDialog::Show(const QString &text)
{
    m_text = text;
    Show();
}

void NotificationDialog::Show()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Widgets live on the GUI thread: a message from a pool thread is shown from there.
        QMetaObject::invokeMethod(app, [text = m_text, host = m_host] {
            NotificationDialog toast(text, host.data());
            toast.Show();
        });
        return;
    }
    // A shown toast is reused while it is still up; it owns itself afterwards.
    if (!m_Popup)
        m_Popup = new ToastPopup(m_host ? m_host.data() : ToastPopup::DefaultHost(),
                                 ToastPopup::Placement::Bottom);
    m_Popup->Show(m_text);
}
