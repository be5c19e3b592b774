#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// What the input filters need of an editable text box: its text and caret, and
// writing both. Writing raises the box's own text-changed signal as usual, but
// only once the caret is in place: a handler that runs the filter again must see
// the caret where the filter put it, not at the end of the text.
class TextBoxAccess
{
public:
    virtual ~TextBoxAccess() = default;
    virtual QString Text() const = 0;
    virtual int CaretPosition() const = 0;
    // Replaces the characters [from, to) with `with` as one undoable edit and
    // leaves the caret just after the inserted text.
    virtual void Replace(int from, int to, const QString &with) = 0;
};

class LineEditAccess final : public TextBoxAccess
{
public:
    explicit LineEditAccess(QLineEdit *edit) : m_edit(edit) {}
    QString Text() const override;
    int CaretPosition() const override;
    void Replace(int from, int to, const QString &with) override;

private:
    QLineEdit *m_edit;
};

class PlainTextEditAccess final : public TextBoxAccess
{
public:
    explicit PlainTextEditAccess(QPlainTextEdit *edit) : m_edit(edit) {}
    QString Text() const override;
    int CaretPosition() const override;
    void Replace(int from, int to, const QString &with) override;

private:
    QPlainTextEdit *m_edit;
};
