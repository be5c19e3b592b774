#include "Velkin/foundation/TextBoxAccess.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

QString LineEditAccess::Text() const
{
    return m_edit->text();
}

int LineEditAccess::CaretPosition() const
{
    return m_edit->cursorPosition();
}

// Through the box's own editing, so the user can take back what a filter did.
void LineEditAccess::Replace(int from, int to, const QString &with)
{
    m_edit->setSelection(from, to - from);
    m_edit->insert(with);
}

QString PlainTextEditAccess::Text() const
{
    return m_edit->toPlainText();
}

int PlainTextEditAccess::CaretPosition() const
{
    return m_edit->textCursor().position();
}

void PlainTextEditAccess::Replace(int from, int to, const QString &with)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(with);
    // The document signals the change when the block ends: the caret is in
    // place by then.
    m_edit->setTextCursor(cursor);
    cursor.endEditBlock();
}
