/*
 * Takes focus by Tab or click and raises a bottom toast on gaining or losing it, once the base
 * class has handled the event.
 */
#include "Velkin/UserControls/MyControl.h"

#include "Velkin/UserControls/NotificationDialog.h"

MyControl::MyControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void MyControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    NotificationDialog(this).Show(QStringLiteral("获得焦点ColorBlock_GotFocus"));
}

void MyControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    NotificationDialog(this).Show(QStringLiteral("失去ColorBlock_GotFocus"));
}
