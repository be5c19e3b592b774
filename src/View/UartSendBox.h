#pragma once

#include <QPlainTextEdit>

// The send box. Qt's word wrap looks for a word end past the edge of every
// line, which costs the whole rest of a line without breaks: a pasted or
// restored megabyte of such text takes minutes to lay out. Such lines wrap at
// any character instead (linear), words wrap as usual otherwise.
class UartSendBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit UartSendBox(QWidget *parent = nullptr);

    // Characters in one line from which it wraps anywhere.
    static constexpr int LongLine = 4096;

    // Replaces the text, wrapping as its longest line needs from the start.
    void SetText(const QString &text);

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void followChange(int position, int removed, int added);
    void setWrapAnywhere(bool anywhere);
};
