#pragma once

#include "Velkin/UserControls/ModalBox.h"

// A modal box with a title, a content area and two buttons; the application's error
// dialog is one. At most one PopupDialog opened with ShowAsync is open at a time;
// Show opens at once. Make a new box for each question:
//
//   auto *box = new PopupDialog(tr("..."), window);
//   box->SetTitle(...);
//   box->ShowAsync(this, [](ContentDialogResult r) { ... });
class PopupDialog : public ModalBox
{
    Q_OBJECT
public:
    explicit PopupDialog(QWidget *parent = nullptr);
    explicit PopupDialog(const QString &content, QWidget *parent = nullptr);

    // Replaces the title (shown large, wrapping).
    void SetTitle(const QString &title);
    // Replaces the content: a text becomes a wrapping plain-text block, a widget is
    // placed as it is (the box takes ownership); null is ignored.
    void SetContent(const QString &content);
    void SetContent(QWidget *content);

    // Opens the box at once with a short fade-in.
    void ShowScaleAnimation();

    // True while a PopupDialog opened with ShowAsync is waiting for its answer.
    static bool IsShow();

private:
    static ModalBoxSlot s_slot;
};
