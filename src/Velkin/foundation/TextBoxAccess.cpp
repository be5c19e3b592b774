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

void LineEditAccess::SetText(const QString &text)
{
    m_edit->setText(text);
}

void LineEditAccess::SetCaretPosition(int position)
{
    m_edit->setCursorPosition(position);
}

QString PlainTextEditAccess::Text() const
{
    return m_edit->toPlainText();
}

int PlainTextEditAccess::CaretPosition() const
{
    return m_edit->textCursor().position();
}

void PlainTextEditAccess::SetText(const QString &text)
{
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void PlainTextEditAccess::SetCaretPosition(int position)
{
    QTextCursor cursor = m_edit->textCursor();
    const int end = m_edit->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(position, 0, std::max(0, end)));
    m_edit->setTextCursor(cursor);
}
