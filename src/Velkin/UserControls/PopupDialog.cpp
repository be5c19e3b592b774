/*
 * Passes title and content on to ModalBox and ties all boxes of this class to one shared slot,
 * whose holder answers IsShow.
 */
#include "Velkin/UserControls/PopupDialog.h"

#include <QPropertyAnimation>

// Each box holds a reference to this slot, so it must outlive them all.
ModalBoxSlot PopupDialog::s_slot;

PopupDialog::PopupDialog(QWidget *parent) : ModalBox(s_slot, parent) {}

PopupDialog::PopupDialog(const QString &content, QWidget *parent) : ModalBox(s_slot, parent)
{
    setContentText(content);
}

void PopupDialog::SetTitle(const QString &title)
{
    setTitleText(title);
    setTitleVisible(true);
}

void PopupDialog::SetContent(const QString &content)
{
    setContentText(content);
}

void PopupDialog::SetContent(QWidget *content)
{
    setContentWidget(content);
}

void PopupDialog::ShowScaleAnimation()
{
    Show();
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(180);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation frees itself when it ends, or goes with the box, its parent, if that is
    // deleted first.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool PopupDialog::IsShow()
{
    return !s_slot.holder.isNull();
}
