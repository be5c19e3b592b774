#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class ExCommands;
class NotesButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The widgets of one visible panel row, bound to one ExCommands at a time (the
// list view reuses them while scrolling). The two-way bindings live here: the
// flags follow their check boxes, the text is taken into the row when its box
// loses the focus or the widget is bound to another row. What the panel handles
// leaves as signals.
class ExCommandRow : public QWidget
{
    Q_OBJECT
public:
    explicit ExCommandRow(QWidget *parent = nullptr);

    void Bind(ExCommands *row);
    ExCommands *Row() const { return m_row; }
    // Takes the box's text into the row (as losing the focus does).
    void CommitText();

    QCheckBox *CheckBoxHex = nullptr;
    QCheckBox *CheckBoxCRLF = nullptr;
    QPushButton *BtnSend = nullptr;
    QFrame *CheckTipMarker = nullptr;
    QLabel *TxtRowNotes = nullptr;
    QLineEdit *TextBoxCmd = nullptr;
    NotesButton *NotesBtn = nullptr;

signals:
    void SendClicked(ExCommandRow *rowWidget);
    void EnterPressed(ExCommandRow *rowWidget);
    void HexClicked(ExCommandRow *rowWidget);
    void TextEdited(ExCommandRow *rowWidget);
    void FocusChanged(ExCommandRow *rowWidget, bool focused);
    void NotesTapped(NotesButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh(const QString &property);

    QPointer<ExCommands> m_row;
    QMetaObject::Connection m_rowConnection;
};
