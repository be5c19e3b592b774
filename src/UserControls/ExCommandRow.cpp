/*
 * Shows one command row in a strip of widgets and carries edits both ways. Bind swaps the row
 * underneath: it commits the old row's text, moves the PropertyChanged connection and then loads
 * the fields through refresh. After that, a change in the row reaches the widgets by property
 * name, while check box clicks go straight into the row. Typed text stays in the box until
 * CommitText runs.
 */
#include "UserControls/ExCommandRow.h"

#include "UserControls/ExCommands.h"
#include "UserControls/NotesButton.h"
#include "Velkin/foundation/ResourceText.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ExCommandRow::ExCommandRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ExCommandRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(4);

    CheckBoxHex = new QCheckBox(this);
    CheckBoxHex->setObjectName(QStringLiteral("CheckBoxHex"));
    CheckBoxHex->setToolTip(GetResString("UartRes", "ExCmdHexTip"));
    CheckBoxCRLF = new QCheckBox(this);
    CheckBoxCRLF->setObjectName(QStringLiteral("CheckBoxCRLF"));
    CheckBoxCRLF->setToolTip(GetResString("UartRes", "ExCmdCrlfTip"));
    BtnSend = new QPushButton(this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    // The width is measured for four digits plus 16 px, so the buttons stay equally wide and the
    // text boxes line up whatever number Bind puts on them.
    BtnSend->setFixedWidth(BtnSend->fontMetrics().horizontalAdvance(QStringLiteral("6000")) + 16);
    CheckTipMarker = new QFrame(this);
    CheckTipMarker->setObjectName(QStringLiteral("CheckTipMarker"));
    CheckTipMarker->setFixedWidth(4);
    CheckTipMarker->setStyleSheet(QStringLiteral("background-color: #FF1E90FF;"));
    CheckTipMarker->hide();
    TextBoxCmd = new QLineEdit(this);
    // Focus changes of the line edit reach this widget only through eventFilter; without the
    // filter, leaving the box would not commit its text.
    TextBoxCmd->installEventFilter(this);
    TxtRowNotes = new QLabel(this);
    TxtRowNotes->setObjectName(QStringLiteral("TxtRowNotes"));
    TxtRowNotes->setMaximumWidth(160);
    TxtRowNotes->setEnabled(false); // dimmed: a remark, not a value
    NotesBtn = new NotesButton(this);
    NotesBtn->setToolTip(GetResString("UartRes", "ExCmdNotesTip"));

    layout->addWidget(CheckBoxHex);
    layout->addWidget(CheckBoxCRLF);
    layout->addWidget(BtnSend);
    layout->addWidget(CheckTipMarker);
    layout->addWidget(TextBoxCmd, 1);
    layout->addWidget(TxtRowNotes);
    layout->addWidget(NotesBtn);

    // clicked comes from the user and not from setChecked, so refresh can set the box without
    // writing back into the row.
    connect(CheckBoxHex, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_row)
            return;
        // The flag is set before the signal goes out, so a receiver of HexClicked reads the new
        // value from Row().
        m_row->SetHexSend(checked);
        emit HexClicked(this);
    });
    connect(CheckBoxCRLF, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_row)
            m_row->SetIsCRLF(checked);
    });
    connect(BtnSend, &QPushButton::clicked, this, [this] { emit SendClicked(this); });
    // Neither Enter nor typing commits the text: until CommitText runs, Row()->Text() still gives
    // the old one.
    connect(TextBoxCmd, &QLineEdit::returnPressed, this, [this] { emit EnterPressed(this); });
    connect(TextBoxCmd, &QLineEdit::textEdited, this, [this] { emit TextEdited(this); });
    connect(NotesBtn, &NotesButton::Tapped, this, [this] { emit NotesTapped(NotesBtn); });
}

void ExCommandRow::Bind(ExCommands *row)
{
    // Binding the same row again must not reload it, or text still being typed would be replaced
    // by the stored text.
    if (m_row == row)
        return;
    // Must run while m_row is still the old row; later the text would land in the new one. A row
    // deleted meanwhile reads as null here and is skipped.
    if (m_row)
        CommitText();
    // Without this, the earlier row would go on calling refresh for a widget that now shows
    // another row.
    disconnect(m_rowConnection);
    m_row = row;
    if (!row)
        return;
    m_rowConnection = connect(row, &BindingNotifyBase::PropertyChanged, this, &ExCommandRow::refresh);
    TextBoxCmd->setObjectName(row->TextBoxName());
    CheckBoxHex->setProperty("CheckBoxName", row->CheckBoxName());
    CheckBoxCRLF->setProperty("CheckBoxName", row->CheckBoxName());
    BtnSend->setText(row->Name);
    NotesBtn->SetId(row->NotesName());
    refresh(QString());
}

void ExCommandRow::CommitText()
{
    if (m_row && TextBoxCmd->text() != m_row->Text())
        m_row->SetText(TextBoxCmd->text());
}

void ExCommandRow::refresh(const QString &property)
{
    if (!m_row)
        return;
    // An empty property name means all fields, which is how Bind loads a new row.
    const bool all = property.isEmpty();
    if (all || property == QLatin1String("HexSend"))
        CheckBoxHex->setChecked(m_row->HexSend().value_or(false));
    if (all || property == QLatin1String("IsCRLF"))
        CheckBoxCRLF->setChecked(m_row->IsCRLF().value_or(false));
    // Equal text is left alone because setText moves the cursor to the end and clears the undo
    // history.
    if ((all || property == QLatin1String("Text")) && TextBoxCmd->text() != m_row->Text())
        TextBoxCmd->setText(m_row->Text());
    if (all || property == QLatin1String("Notes")) {
        TxtRowNotes->setText(m_row->Notes());
        TxtRowNotes->setToolTip(m_row->Notes());
        TxtRowNotes->setVisible(!m_row->Notes().isEmpty());
    }
    if (all || property == QLatin1String("IsShowCheckTipColor"))
        CheckTipMarker->setVisible(m_row->IsShowCheckTipColor() == Visibility::Visible);
    if (all || property == QLatin1String("IsShowNotesButton"))
        NotesBtn->setVisible(m_row->IsShowNotesButton() == Visibility::Visible);
    if (all || property == QLatin1String("IsFocusShow"))
        NotesBtn->SetIsFocusShow(m_row->IsFocusShow());
}

bool ExCommandRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TextBoxCmd) {
        if (event->type() == QEvent::FocusIn) {
            emit FocusChanged(this, true);
        } else if (event->type() == QEvent::FocusOut) {
            // Committed before the signal, so a receiver of FocusChanged finds the final text in
            // the row.
            CommitText();
            emit FocusChanged(this, false);
        }
    }
    return QWidget::eventFilter(watched, event);
}
