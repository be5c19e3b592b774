#include "View/UartSendBox.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

bool hasLongLine(const QString &text, int alreadyInLine)
{
    qsizetype run = alreadyInLine;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            run = 0;
        else if (++run > UartSendBox::LongLine)
            return true;
    }
    return false;
}

} // namespace

UartSendBox::UartSendBox(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &UartSendBox::followChange);
}

void UartSendBox::insertFromMimeData(const QMimeData *source)
{
    // A paste into a laid-out line is laid out at once: choose before.
    if (source && source->hasText() && hasLongLine(source->text(), textCursor().block().length()))
        setWrapAnywhere(true);
    QPlainTextEdit::insertFromMimeData(source);
}

void UartSendBox::SetText(const QString &text)
{
    setWrapAnywhere(hasLongLine(text, 0));
    setPlainText(text);
}

void UartSendBox::followChange(int position, int, int)
{
    if (document()->findBlock(position).length() > LongLine) {
        setWrapAnywhere(true);
        return;
    }
    // Back to word wrap only once the change is over: a new text first empties
    // the box, and its long line must not be laid out with word wrap.
    if (wordWrapMode() == QTextOption::WrapAnywhere && document()->characterCount() <= LongLine)
        QTimer::singleShot(0, this, [this] {
            if (document()->characterCount() <= LongLine)
                setWrapAnywhere(false);
        });
}

void UartSendBox::setWrapAnywhere(bool anywhere)
{
    const auto mode = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}
