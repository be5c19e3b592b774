/*
 * Joins a swatch button to a pop-up grid of pen colours and keeps the swatch, the check mark and
 * the default mark in step. Taps and SetColorIndex both go through selectInGrid, which acts on a
 * real change and hands over to gridView_SelectionChanged. That method paints a chosen colour and
 * raises ColorChanged; showDefaultState covers the case of no choice.
 */
#include "Velkin/UserControls/ColorPickerPen.h"

#include "Velkin/UserControls/ColorFlyout.h"
#include "Velkin/UserControls/ColorSwatchButton.h"
#include "Velkin/foundation/ResourceText.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

ColorPickerPen::ColorPickerPen(QWidget *parent) : QWidget(parent)
{
    BtnSelectColor = BuildColorSwatchButton(this, border);

    QList<QColor> colors;
    for (const MyColor &c : colorsEx.ColorsList)
        colors.append(c.color);
    m_flyout = new ColorFlyout(colors, 6, this);
    m_flyout->SetDefaultText(GetResString(QString(), QStringLiteral("ColorPickerDefault")));
    connect(BtnSelectColor, &QPushButton::clicked, this,
            [this] { m_flyout->ShowBelow(BtnSelectColor); });
    connect(m_flyout, &ColorFlyout::BlockTapped, this, [this](int tapped) {
        if (tapped == m_flyout->SelectedIndex()) {
            // selectInGrid would return early for this tile and leave the pop-up open, so it is
            // closed here.
            m_flyout->hide(); // already chosen: the selection does not change
            return;
        }
        selectInGrid(tapped);
    });
    connect(m_flyout, &ColorFlyout::DefaultClicked, this, &ColorPickerPen::BtnDefaule_Click);

    showDefaultState();
}

int ColorPickerPen::ColorIndex() const
{
    return m_flyout->SelectedIndex();
}

std::optional<QColor> ColorPickerPen::SelectColor() const
{
    return colorsEx.ColorAt(index);
}

void ColorPickerPen::SetDefaultString(const QString &text)
{
    m_flyout->SetDefaultText(text);
}

void ColorPickerPen::selectInGrid(int selected)
{
    if (selected == m_flyout->SelectedIndex())
        return;
    m_flyout->SetSelectedIndex(selected);
    gridView_SelectionChanged(m_flyout->SelectedIndex());
}

void ColorPickerPen::SetColorIndex(std::optional<int> value)
{
    // Clearing first makes the same index count as a new choice: with 4 selected, setting 4 goes
    // to -1 and back to 4 and raises ColorChanged once.
    selectInGrid(-1);
    if (value && *value >= 0 && *value < colorsEx.ColorsList.size()) {
        selectInGrid(*value);
        return;
    }
    showDefaultState();
}

void ColorPickerPen::gridView_SelectionChanged(int selected)
{
    m_flyout->hide();
    index = selected;
    const std::optional<QColor> color = colorsEx.ColorAt(index);
    // Without a colour the swatch and default mark stay as they are; callers that clear the grid
    // follow up with showDefaultState or another selection.
    if (!color)
        return;
    m_defaultState = false;
    PaintColorSwatch(border, QBrush(*color));
    m_flyout->SetDefaultMarked(false);
    emit ColorChanged();
}

void ColorPickerPen::showDefaultState()
{
    m_flyout->SetDefaultMarked(true);
    m_defaultState = true;
    // The default look: the swatch shows the text colour the owner falls back to.
    PaintColorSwatch(border, QBrush(palette().color(QPalette::WindowText)));
}

void ColorPickerPen::BtnDefaule_Click()
{
    selectInGrid(-1);
    showDefaultState();
    // selectInGrid hides the pop-up only when a tile was selected, so this covers a click made
    // while the default was already current.
    m_flyout->hide();
}

void ColorPickerPen::changeEvent(QEvent *event)
{
    // The default swatch copies a palette colour and must be repainted when that changes; a chosen
    // pen colour does not depend on the palette.
    if (event->type() == QEvent::PaletteChange && m_defaultState)
        showDefaultState();
    QWidget::changeEvent(event);
}
