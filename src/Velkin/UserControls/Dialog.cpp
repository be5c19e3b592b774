/*
 * Passes the title, content and button calls of a Dialog on to ModalBox and turns Visibility into
 * the booleans used there. Both constructors hand over the one static slot, so all instances share
 * it.
 */
#include "Velkin/UserControls/Dialog.h"

ModalBoxSlot Dialog::s_slot;

Dialog::Dialog(QWidget *parent) : ModalBox(s_slot, parent) {}

Dialog::Dialog(const QString &content, QWidget *parent) : ModalBox(s_slot, parent)
{
    setContentText(content);
}

void Dialog::SetTitle(const QString &title)
{
    setTitleText(title);
    setTitleVisible(true);
}

QString Dialog::Title() const
{
    return titleText();
}

void Dialog::SetTitleVisibility(Visibility v)
{
    setTitleVisible(v == Visibility::Visible);
}

Visibility Dialog::TitleVisibility() const
{
    return titleVisible() ? Visibility::Visible : Visibility::Collapsed;
}

void Dialog::SetContent(const QString &content)
{
    setContentText(content);
}

void Dialog::SetContent(QWidget *content)
{
    setContentWidget(content);
}

QVariant Dialog::Content() const
{
    // A widget wins over text; with neither, the empty text gives the invalid QVariant.
    if (QWidget *w = contentWidget())
        return QVariant::fromValue(w);
    const QString text = contentText();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void Dialog::SetSecondaryButtonVisibility(Visibility v)
{
    setSecondaryVisible(v == Visibility::Visible);
}

Visibility Dialog::SecondaryButtonVisibility() const
{
    return secondaryVisible() ? Visibility::Visible : Visibility::Collapsed;
}

bool Dialog::IsShow()
{
    // Asks the shared slot, so the answer holds for the class, not for one box.
    return !s_slot.holder.isNull();
}
