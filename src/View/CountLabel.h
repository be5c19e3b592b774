#pragma once

#include <QLabel>

// A byte count that changes a few times a second while data flows. Held at a
// fixed size that only grows, a new count repaints the label alone; and it is
// measured only when it may need more room: when its number of digits
// changes, or at every count in a font whose digits differ in width.
class CountLabel : public QLabel
{
public:
    explicit CountLabel(const QString &text = QString(), QWidget *parent = nullptr);

    void SetCount(quint64 value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fit();

    int m_fittedDigits = -1; // digits of the count last measured (-1: none)
    int m_evenDigits = -1;   // the font's digits all advance alike, unkerned (-1: not known yet)
};
