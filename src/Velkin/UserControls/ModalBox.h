#pragma once

#include "Velkin/UserControls/DialogTypes.h"
#include "Velkin/UserControls/ModalBoxSlot.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Shared body of PopupDialog and Dialog: a window-modal box with a title, a content
// area and two buttons, used on the GUI thread only. It is never run with exec(): nested event loops unwind in the
// wrong order when two boxes are open. The box deletes itself (deleteLater) once it
// has been shown and closed, so keep a QPointer if you need to reach it later.
class ModalBox : public QDialog
{
    Q_OBJECT
public:
    ~ModalBox() override;

    // Opens the box once no other box of its class shown this way is open (boxes wait
    // in call order) and hands the answer to callback, which runs on the GUI thread
    // while context is alive (context may be null). Returns at once. Any close that is
    // not a button press (Esc, window close, Hide, HideDialog, destruction) answers None
    // and lets the next waiting box open.
    void ShowAsync(QObject *context = nullptr,
                   std::function<void(ContentDialogResult)> callback = {});
    // Opens the box at once, outside the one-at-a-time rule.
    void Show();
    // Answers None and closes.
    void Hide();
    // Closes without setting a result (a pending ShowAsync still gets None).
    void HideDialog();
    // Fits the box to the screen and centres it over its window.
    void MeasurePopupSize();

    // The button that closed the box, or None after Hide; empty before that.
    std::optional<ContentDialogResult> Result() const { return _result; }

    void SetPrimaryButtonText(const QString &text);
    QString PrimaryButtonText() const;
    // Also makes the secondary button visible.
    void SetSecondaryButtonText(const QString &text);
    QString SecondaryButtonText() const;
    // A third button, shown once it has a text, that answers None as Esc does:
    // the Cancel of a box whose other two buttons both act.
    void SetCloseButtonText(const QString &text);
    QString CloseButtonText() const;

signals:
    // Raised after the box has closed, in this order: the button's own signal, then
    // Answered.
    void PrimaryButtonClick();
    void SecondaryButtonClick();
    // Raised once, whichever way the box was closed.
    void Answered(ContentDialogResult result);

protected:
    ModalBox(ModalBoxSlot &slot, QWidget *parent);

    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Replaces the title text; an empty text hides the title area.
    void setTitleText(const QString &text);
    void setTitleVisible(bool visible);
    bool titleVisible() const;
    // Replaces the content with a plain-text block (never read as rich text).
    void setContentText(const QString &text);
    // Replaces the content with a widget (the box takes ownership); null is ignored.
    void setContentWidget(QWidget *widget);
    QString contentText() const;
    QWidget *contentWidget() const;
    void setSecondaryVisible(bool visible);
    bool secondaryVisible() const;
    QString titleText() const;

private:
    void BtnPrimary_Click();
    void BtnSecondary_Click();
    void BtnClose_Click();
    void openNow();
    void finish(std::optional<ContentDialogResult> result, int buttonSignal);
    void clearContent();
    static void scheduleNext(ModalBoxSlot &slot);
    static void openNext(ModalBoxSlot &slot);

    ModalBoxSlot &m_slot;
    std::optional<ContentDialogResult> _result;
    bool m_started = false;
    bool m_finished = false;
    QPointer<QWidget> m_watchedWindow;

    QVBoxLayout *RootGrid = nullptr;
    QWidget *titleGrid = nullptr;
    QLabel *m_titleLabel = nullptr;
    QScrollArea *contentGrid = nullptr;
    QLabel *m_contentLabel = nullptr;
    QPointer<QWidget> m_contentWidget;
    QHBoxLayout *BtnGrid = nullptr;
    QPushButton *BtnSecondary = nullptr;
    QPushButton *BtnClose = nullptr;
    QPushButton *BtnPrimary = nullptr;
};
