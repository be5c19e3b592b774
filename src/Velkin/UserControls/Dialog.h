#pragma once

#include "Velkin/UserControls/ModalBox.h"

#include <QVariant>

// A second modal box of PopupDialog's shape, used for prompts, help texts and
// confirmations. Its one-at-a-time rule is separate from PopupDialog's. A new box
// shows no title and only the primary button, labelled "Cancel".
class Dialog : public ModalBox
{
    Q_OBJECT
public:
    explicit Dialog(QWidget *parent = nullptr);
    explicit Dialog(const QString &content, QWidget *parent = nullptr);

    // Replaces the title and shows the title area.
    void SetTitle(const QString &title);
    QString Title() const;
    void SetTitleVisibility(Visibility v);
    Visibility TitleVisibility() const;

    // Replaces the content: a text (plain, wrapping) or a widget the box takes over.
    void SetContent(const QString &content);
    void SetContent(QWidget *content);
    // The content: a QString, a QWidget*, or an invalid QVariant when empty.
    QVariant Content() const;

    void SetSecondaryButtonVisibility(Visibility v);
    Visibility SecondaryButtonVisibility() const;

    // True while a Dialog opened with ShowAsync is waiting for its answer.
    static bool IsShow();

private:
    static ModalBoxSlot s_slot;
};
