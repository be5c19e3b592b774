#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// What the input filters need of an editable text box: its text and caret, and
// writing both. Writing raises the box's own text-changed signal as usual.
class TextBoxAccess
{
public:
    virtual ~TextBoxAccess() = default;
    virtual QString Text() const = 0;
    virtual int CaretPosition() const = 0;
    virtual void SetText(const QString &text) = 0;
    virtual void SetCaretPosition(int position) = 0;
};

class LineEditAccess final : public TextBoxAccess
{
public:
    explicit LineEditAccess(QLineEdit *edit) : m_edit(edit) {}
    QString Text() const override;
    int CaretPosition() const override;
    void SetText(const QString &text) override;
    void SetCaretPosition(int position) override;

private:
    QLineEdit *m_edit;
};

class PlainTextEditAccess final : public TextBoxAccess
{
public:
    explicit PlainTextEditAccess(QPlainTextEdit *edit) : m_edit(edit) {}
    QString Text() const override;
    int CaretPosition() const override;
    // One undoable step, so the user can take back what a filter removed.
    void SetText(const QString &text) override;
    void SetCaretPosition(int position) override;

private:
    QPlainTextEdit *m_edit;
};
