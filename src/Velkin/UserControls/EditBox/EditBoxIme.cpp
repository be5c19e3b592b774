// Input methods for EditBox: committed text becomes queued insertions, the
// composition is drawn at the caret on an inverted background, and the input
// method is told where the caret is.
#include "Velkin/UserControls/EditBox/EditBox.h"

#include "Velkin/UserControls/EditBox/GlyphRunPainter.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPainter>

void EditBox::inputMethodEvent(QInputMethodEvent *e)
{
    if (_isReadOnle) {
        e->ignore();
        return;
    }
    e->accept();
    const QString commit = e->commitString();
    const QString preedit = e->preeditString();
    if (!commit.isEmpty() || e->replacementLength() > 0) {
        // Queued once, whether or not a composition was running.
        const int offset = e->replacementStart() < 0 ? e->replacementStart() : 0;
        // Only a negative start keeps its replacement length: start -2 with length 2 queues
        // {commit, -2, 2}, while start 1 with length 3 queues {commit, 0, 0}.
        cmd.SetCmd(Cmd::InsertImeText{commit, offset, offset < 0 ? e->replacementLength() : 0});
        // left() drops the preedit that the commit replaces: "abni" with StartIndex 2 and commit
        // "you" becomes "abyou", and StartIndex moves to 5.
        Ime.Text = Ime.Text.left(Ime.StartIndex) + commit;
        Ime.StartIndex = int(Ime.Text.size());
        Ime.IsInput = false;
        Ime.Chars.clear();
    }
    if (!preedit.isEmpty()) {
        if (!Ime.IsInput) {
            Ime.IsInput = true;
            Ime.StartIndex = int(Ime.Text.size());
            cmd.SetCmd(Cmd::InsertImeStart{});
        }
        Ime.Text = Ime.Text.left(Ime.StartIndex) + preedit;
        Ime.Chars = Text.StringToListCharType(preedit);
    } else if (Ime.IsInput) {
        // The composition was cancelled.
        Ime.IsInput = false;
        Ime.Chars.clear();
        Ime.Text = Ime.Text.left(Ime.StartIndex);
    }
    viewport()->update();
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !_isReadOnle;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        // Until drawComposition has stored a rectangle, the top left corner of the padded text
        // area stands in. mapTo is needed because the answer is in widget coordinates, not
        // viewport ones.
        return m_imeRect.isValid() ? m_imeRect.toRect()
                                   : QRect(viewport()->mapTo(this, QPoint(PaddingLeft, PaddingTop)),
                                           QSize(2, int(Text.CursorHeight())));
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        if (Text.LinesLength() == 0)
            return query == Qt::ImSurroundingText ? QVariant(QString()) : QVariant(0);
        const int caret = Text.EditingCursorIndex();
        const LineType l = Text.LineAt(Text.FindLine(caret, FindBegin(), FindEnd()));
        if (query == Qt::ImSurroundingText)
            return rawText({int(l.Start), int(l.End())});
        // Counted in UTF-16 units from the line start, to match the string returned for
        // ImSurroundingText: a caret behind one emoji at the start of the line gives 2.
        return int(rawText({int(l.Start), caret}).size());
    }
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void EditBox::NotifyCoreTextSelectionChanged()
{
    // The mirror of what the input method typed is kept short.
    if (!Ime.IsInput && Ime.Text.size() > 99) {
        // StartIndex is an index into Ime.Text, so both are reset together, and not while a
        // composition still depends on them.
        Ime.StartIndex = 0;
        Ime.Text.clear();
        Ime.Chars.clear();
    }
    if (hasFocus() && !_isReadOnle)
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void EditBox::drawComposition(QPainter &p, std::optional<QPointF> caret, const QColor &foreground)
{
    if (!caret)
        return;
    const double lh = Text.LineHeight();
    const float cs = Text.CharacterSpacing();
    QColor back(255 - foreground.red(), 255 - foreground.green(), 255 - foreground.blue(), 224);
    double x = caret->x();
    double y = caret->y();
    p.save();
    p.translate(PaddingLeft, PaddingTop);
    p.setPen(foreground);
    p.setFont(Text.Font());
    for (const CharType &c : Ime.Chars) {
        const double w = (c.Size ? c.Size->Width : 0) + cs;
        p.fillRect(QRectF(x, y, w, lh), back);
        const char32_t cp = char32_t(c.Code);
        p.drawText(QPointF(x + 0.5 * cs, y + 0.5 * Text.LineSpacing() + Text.Ascent()), QString::fromUcs4(&cp, 1));
        x += w;
        // The width is tested after drawing, so the character that crosses it stays on its row and
        // the next one starts at 0 a line lower.
        if (x > Text.TextUISize.width()) {
            x = 0;
            y += lh;
        }
    }
    p.restore();
    // x and y now lie behind the last composed character. The painter's translation is gone, so
    // the padding is added by hand.
    const QPoint at = viewport()->mapTo(this, QPoint(int(x + PaddingLeft), int(y + 0.5 * Text.LineSpacing() + PaddingTop)));
    m_imeRect = QRectF(at, QSizeF(2, Text.CursorHeight()));
    cursorInfo.IemPoint = mapToGlobal(at);
}
