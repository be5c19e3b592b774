#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>

class QWidget;
class ToastPopup;

// NotificationDialog's twin drawn as a strip at the top of the window, placed by
// MyMargin (distances from the window's edges; a change moves a shown strip at once).
class NotificationTop
{
public:
    explicit NotificationTop(QWidget *host = nullptr);
    explicit NotificationTop(const QString &text, QWidget *host = nullptr);

    void Show(const QString &text);
    void Show();

    QMargins MyMargin() const { return m_margin; }
    void SetMyMargin(const QMargins &margin);

    QString Text() const { return m_text; }

private:
    QString m_text;
    QMargins m_margin;
    QPointer<QWidget> m_host;
    QPointer<ToastPopup> m_Popup;
};
