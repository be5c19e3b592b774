/*
 * Shows a number in a QLabel while measuring and laying out as little as possible. SetCount
 * decides whether a new number needs the label resized, and paintEvent lets drawDigits paint it
 * from cached glyphs, leaving to QLabel whatever drawDigits declines. Both paths depend on
 * evenDigits, because sizes and glyph positions can be reused between counts of one length only if
 * all digits take equal room. The cached answers hold for one font and style; changeEvent drops
 * them, and the next count or paint works them out again.
 */
#include "View/CountLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

namespace {

// The line QPainter::drawText lays out for a label's text: one line, unbounded.
QTextLine layOut(QTextLayout &layout)
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    // Stays left even for a centred or right-aligned label: drawDigits adds the horizontal offset
    // itself, so aligning here would shift the text twice.
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

} // namespace

CountLabel::CountLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void CountLabel::SetCount(quint64 value)
{
    const QString number = QString::number(value);
    // An unchanged number returns early only once a size has been fitted: a label built with "0"
    // and then given 0 still goes on to its first fit().
    if (number != text())
        setText(number);
    else if (m_fittedDigits >= 0)
        return;
    // With even digits, 998 to 999 keeps the size and 999 to 1000 fits again. With uneven digits
    // each changed number is measured.
    if (evenDigits() && number.size() == m_fittedDigits)
        return;
    fit();
}

bool CountLabel::evenDigits()
{
    if (m_evenDigits < 0) {
        // Every digit and every pair of digits: a pair that kerns or joins
        // would make two counts of one length differ in width.
        const QFontMetricsF fm(font());
        const qreal advance = fm.horizontalAdvance(QLatin1Char('0'));
        bool even = true;
        // Stops at the first mismatch, after at most 10 single digits and 100 pairs. The result is
        // kept, so this costs once per font rather than once per count.
        for (char a = '0'; a <= '9' && even; ++a) {
            even = fm.horizontalAdvance(QLatin1Char(a)) == advance;
            for (char b = '0'; b <= '9' && even; ++b) {
                const char pair[] = {a, b};
                even = fm.horizontalAdvance(QString::fromLatin1(pair, 2)) == 2 * advance;
            }
        }
        m_evenDigits = even ? 1 : 0;
    }
    return m_evenDigits == 1;
}

void CountLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Measured and laid out afresh at the next count.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_evenDigits = -1;
        // Without this reset, a number that stays the same would return early in SetCount and keep
        // the size measured for the old font.
        m_fittedDigits = -1;
        m_run = {};
        m_digitGlyphsKnown = -1;
    }
}

void CountLabel::fit()
{
    const QSize hint = sizeHint();
    // setFixedSize also sets the minimum width, so minimumWidth() is the width of the last fit and
    // the label never narrows: going from 1000 back to 5 keeps the room for four digits.
    setFixedSize(std::max(minimumWidth(), hint.width()), hint.height());
    m_fittedDigits = int(text().size());
}

void CountLabel::paintEvent(QPaintEvent *event)
{
    if (!drawDigits(text()))
        QLabel::paintEvent(event);
}

// Every return of false comes before a painter is opened, so QLabel then paints the whole text on
// an untouched label.
bool CountLabel::drawDigits(const QString &number)
{
    // Only a plain count in a plain label; anything else QLabel paints.
    if (number.isEmpty() || !evenDigits() || frameWidth() != 0 || margin() != 0 || indent() > 0 || wordWrap()
        || textFormat() == Qt::RichText || !isEnabled() || layoutDirection() != Qt::LeftToRight
        || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        || font().underline() || font().overline() || font().strikeOut())
        return false;
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // A style sheet may colour a label under the mouse.
    if (testAttribute(Qt::WA_UnderMouse) && style()->inherits("QStyleSheetStyle"))
        return false;
    QStyleOption option;
    option.initFrom(this);
    const QBrush brush = option.palette.brush(foregroundRole());
    if (brush.style() != Qt::SolidPattern)
        return false;

    // The ten digits are laid out in order, so entry n of the table is the glyph of digit n. If
    // they do not come back as one run of ten glyphs, 0 is stored and QLabel paints until the font
    // or style changes.
    if (m_digitGlyphsKnown < 0) {
        QTextLayout layout(QStringLiteral("0123456789"), font(), this);
        layOut(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        m_digitGlyphsKnown = runs.size() == 1 && runs[0].glyphIndexes().size() == 10 ? 1 : 0;
        if (m_digitGlyphsKnown == 1)
            std::copy_n(runs[0].glyphIndexes().begin(), 10, m_digitGlyphs.begin());
    }
    if (m_digitGlyphsKnown == 0)
        return false;

    const QRect box = contentsRect();
    const int align = int(QStyle::visualAlignment(Qt::LeftToRight, alignment()));
    const int digits = int(number.size());
    // The key leaves out the number itself: 41 and 42 share one layout, made from "00". A resize,
    // another alignment or another digit count lays it out again.
    if (m_run.Digits != digits || m_run.Box != box || m_run.Align != align) {
        // Laid out as QPainter::drawText(box, align, text) lays out the text.
        m_run = {};
        m_run.Digits = digits;
        m_run.Box = box;
        m_run.Align = align;
        QTextLayout layout(QString(digits, u'0'), font(), this);
        const QTextLine line = layOut(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        m_run.Usable = runs.size() == 1 && runs[0].glyphIndexes().size() == digits;
        if (m_run.Usable) {
            const QRectF r(box);
            const qreal height = line.ascent() + line.descent();
            const qreal width = line.naturalTextWidth();
            const qreal advance = line.horizontalAdvance();
            qreal y = 0;
            if (align & Qt::AlignBottom)
                y = r.height() - height;
            else if (align & Qt::AlignVCenter)
                y = (r.height() - height) / 2;
            // Two offsets are needed: x places the glyphs by their advance, boundsX places the
            // natural text width for the clip test. In a box 100 wide with width 38 and advance
            // 40, right alignment gives boundsX 62 and x 60.
            qreal boundsX = 0;
            qreal x = 0;
            if (align & Qt::AlignRight) {
                boundsX = r.width() - width;
                x = r.width() - advance;
            } else if (align & Qt::AlignHCenter) {
                boundsX = (r.width() - width) / 2;
                x = (r.width() - advance) / 2;
            }
            m_run.Run = runs[0];
            m_run.Origin = QPointF(r.x() + x, r.y() + y);
            m_run.Clip = !r.contains(QRectF(r.x() + boundsX, r.y() + y, width, height));
        }
    }
    if (!m_run.Usable)
        return false;

    // For 407 this picks table entries 4, 0 and 7; the index stays within 0 to 9 because other
    // characters were turned away above.
    QList<quint32> glyphs(digits);
    for (int i = 0; i < digits; ++i)
        glyphs[i] = m_digitGlyphs[std::size_t(number[i].unicode() - u'0')];
    // A copy takes the new indexes, so the cached run keeps its positions for the next count.
    QGlyphRun run = m_run.Run;
    run.setGlyphIndexes(glyphs);
    QPainter p(this);
    p.setPen(QPen(brush, p.pen().widthF()));
    if (m_run.Clip)
        p.setClipRect(QRectF(box), Qt::IntersectClip);
    p.drawGlyphRun(m_run.Origin, run);
    return true;
}
