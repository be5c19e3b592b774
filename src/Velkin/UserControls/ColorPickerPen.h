#pragma once

#include "Velkin/foundation/ColorsExPen.h"

#include <QColor>
#include <QWidget>
#include <optional>

class ColorFlyout;
class QFrame;
class QPushButton;

// A button with a swatch that opens a grid of the 30 pen colours and a default
// button. No selection is the default choice: SelectColor is then empty and the owner
// uses its own colour.
class ColorPickerPen : public QWidget
{
    Q_OBJECT
public:
    explicit ColorPickerPen(QWidget *parent = nullptr);

    // The selected grid index, -1 when none.
    int ColorIndex() const;
    // Selects a pen colour; empty, negative or too large shows the default instead.
    void SetColorIndex(std::optional<int> value);

    std::optional<QColor> SelectColor() const;

    void SetDefaultString(const QString &text);

    // True while the default look is shown (no pen colour chosen).
    bool IsDefaultState() const { return m_defaultState; }

    ColorFlyout *Flyout() const { return m_flyout; }

signals:
    void ColorChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void gridView_SelectionChanged(int selected);
    void BtnDefaule_Click();
    void showDefaultState();
    void selectInGrid(int selected);

    const ColorsExPen colorsEx;
    int index = -1;
    bool m_defaultState = true;
    QPushButton *BtnSelectColor = nullptr;
    QFrame *border = nullptr;
    ColorFlyout *m_flyout = nullptr;
};
