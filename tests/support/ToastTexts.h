#pragma once

#include <QStringList>
#include <QWidget>

#include "Velkin/UserControls/ToastPopup.h"

// The texts of the notifications shown in a widget's window, oldest first. For
// tests that link the common controls.
inline QStringList ToastTexts(QWidget *w)
{
    QStringList texts;
    for (const ToastPopup *t : w->window()->findChildren<ToastPopup *>())
        texts << t->Text();
    return texts;
}
