#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class ToastPopup;

// A one-line message over the current window that fades in and out by itself. It
// takes no focus and lets clicks through. The handle may go out of scope at once:
//
//   NotificationDialog().Show(GetResString("UartRes", "ComNoOpen"));
//
// Several toasts may be open at once; nothing queues them.
class NotificationDialog
{
public:
    // host: a widget of the window to show over; null = the active window.
    explicit NotificationDialog(QWidget *host = nullptr);
    explicit NotificationDialog(const QString &text, QWidget *host = nullptr);

    void Show(const QString &text);
    // Shows the text given before.
    void Show();

    QString Text() const { return m_text; }

private:
    QString m_text;
    QPointer<QWidget> m_host;
    QPointer<ToastPopup> m_Popup;
};
