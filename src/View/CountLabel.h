#pragma once

#include <QGlyphRun>
#include <QLabel>
#include <array>

// A byte count that changes a few times a second while data flows. Held at a
// fixed size that only grows, a new count repaints the label alone; and it is
// measured only when it may need more room: when its number of digits
// changes, or at every count in a font whose digits differ in width.
//
// In such a font a count is also painted without laying its text out: the
// glyphs of the digits sit where they sat in a count of as many digits, so a
// new count is the same glyph run with other glyph indexes, drawn where QLabel
// draws its text (the same pixels).
class CountLabel : public QLabel
{
public:
    explicit CountLabel(const QString &text = QString(), QWidget *parent = nullptr);

    void SetCount(quint64 value);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fit();
    bool evenDigits();
    bool drawDigits(const QString &number);

    int m_fittedDigits = -1; // digits of the count last measured (-1: none)
    int m_evenDigits = -1;   // the font's digits all advance alike, unkerned (-1: not known yet)

    // Where the digits of a count of Digits digits go in a box of Box.
    struct DigitRun
    {
        int Digits = -1; // -1: none laid out
        QRect Box;
        int Align = 0;
        bool Usable = false;
        QGlyphRun Run;
        QPointF Origin;
        bool Clip = false;
    };
    DigitRun m_run;
    std::array<quint32, 10> m_digitGlyphs{};
    int m_digitGlyphsKnown = -1; // -1: not looked up; 0: not one glyph each in one run
};
