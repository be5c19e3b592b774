#include "View/CountLabel.h"

#include <QEvent>
#include <QFontMetricsF>

CountLabel::CountLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void CountLabel::SetCount(quint64 value)
{
    const QString number = QString::number(value);
    if (number != text())
        setText(number);
    else if (m_fittedDigits >= 0)
        return;
    if (m_evenDigits < 0) {
        // Every digit and every pair of digits: a pair that kerns or joins
        // would make two counts of one length differ in width.
        const QFontMetricsF fm(font());
        const qreal advance = fm.horizontalAdvance(QLatin1Char('0'));
        bool even = true;
        for (char a = '0'; a <= '9' && even; ++a) {
            even = fm.horizontalAdvance(QLatin1Char(a)) == advance;
            for (char b = '0'; b <= '9' && even; ++b) {
                const char pair[] = {a, b};
                even = fm.horizontalAdvance(QString::fromLatin1(pair, 2)) == 2 * advance;
            }
        }
        m_evenDigits = even ? 1 : 0;
    }
    if (m_evenDigits == 1 && number.size() == m_fittedDigits)
        return;
    fit();
}

void CountLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Measured afresh at the next count.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_evenDigits = -1;
        m_fittedDigits = -1;
    }
}

void CountLabel::fit()
{
    const QSize hint = sizeHint();
    setFixedSize(std::max(minimumWidth(), hint.width()), hint.height());
    m_fittedDigits = int(text().size());
}
