#pragma once

#include "Velkin/foundation/ColorsExLine.h"

#include <QBrush>
#include <QColor>
#include <QWidget>

class ColorFlyout;
class QFrame;
class QPushButton;

// A button with a swatch that opens a grid of the 107 line colours and a default
// button. ColorIndex -1 is the default choice: the swatch then shows the control's own
// text colour and follows the theme.
class ColorsControl : public QWidget
{
    Q_OBJECT
public:
    explicit ColorsControl(QWidget *parent = nullptr);

    int ColorIndex() const { return m_colorIndex; }
    // -1 or a palette index; anything else (a hand-edited file) counts as -1. Setting
    // the value it already has does nothing.
    void SetColorIndex(int index);

    QBrush CurrentBrush() const { return m_currentBrush; }
    QColor CurrentColor() const { return m_currentBrush.color(); }
    int MaxColorIndex() const { return colorsEx.ColorsList.size(); }

    QString DefaultString() const;
    void SetDefaultString(const QString &text);
    bool IsShowDefaule() const;
    void SetIsShowDefaule(bool show);

    // The palette colour of a "#AARRGGBB" text, Yellow when it is not one.
    QColor GetColor(const QString &text) const { return colorsEx.GetColor(text); }

    // The pop-up grid; open while the user chooses.
    ColorFlyout *Flyout() const { return m_flyout; }

signals:
    void ColorChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void SetChangedColor(int index);
    void BtnDefaule_Click();
    void ForegroundChanged();
    QColor foreground() const;

    const ColorsExLine colorsEx;
    int m_colorIndex = -1;
    QBrush m_currentBrush{Qt::white};
    QColor m_lastForeground;
    QPushButton *BtnSelectColor = nullptr;
    QFrame *border = nullptr;
    ColorFlyout *m_flyout = nullptr;
};
