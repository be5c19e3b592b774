/*
 * Keeps one colour index, with -1 for the default, and derives the brush, the swatch and the
 * pop-up's marks from it. Taps, the default button and outside callers meet in SetColorIndex,
 * which drops repeats and passes real changes to SetChangedColor. Palette changes take a side path
 * through ForegroundChanged, because the default colour can change while the index stays the same.
 */
#include "Velkin/UserControls/ColorsControl.h"

#include "Velkin/UserControls/ColorFlyout.h"
#include "Velkin/UserControls/ColorSwatchButton.h"
#include "Velkin/UserControls/ValueConverters.h"
#include "Velkin/foundation/ResourceText.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

namespace {
// Keeps the list's order, so a tile index in the pop-up is also an index into ColorsList.
QList<QColor> colorsOf(const QList<MyColor> &list)
{
    QList<QColor> colors;
    colors.reserve(list.size());
    for (const MyColor &c : list)
        colors.append(c.color);
    return colors;
}
} // namespace

ColorsControl::ColorsControl(QWidget *parent) : QWidget(parent)
{
    BtnSelectColor = BuildColorSwatchButton(this, border);

    // With 107 colours, 12 columns give eight full rows and a ninth of 11.
    m_flyout = new ColorFlyout(colorsOf(colorsEx.ColorsList), 12, this);
    m_flyout->SetDefaultText(GetResString(QString(), QStringLiteral("ColorPickerDefault")));
    connect(BtnSelectColor, &QPushButton::clicked, this,
            [this] { m_flyout->ShowBelow(BtnSelectColor); });
    connect(m_flyout, &ColorFlyout::BlockTapped, this, [this](int index) {
        // Tapping the current colour makes SetColorIndex return early, so the pop-up is closed
        // beforehand.
        m_flyout->hide();
        SetColorIndex(index);
    });
    connect(m_flyout, &ColorFlyout::DefaultClicked, this, &ColorsControl::BtnDefaule_Click);

    m_lastForeground = foreground();
    SetChangedColor(m_colorIndex);
}

void ColorsControl::SetColorIndex(int index)
{
    // Out-of-range values are mapped before the comparison, so an index that is too large changes
    // nothing when the default is already chosen.
    if (index < -1 || index >= colorsEx.ColorsList.size())
        index = -1;
    if (index == m_colorIndex)
        return;
    // The index and check mark are updated before SetChangedColor raises ColorChanged, so
    // listeners read the new choice.
    m_colorIndex = index;
    m_flyout->SetSelectedIndex(index);
    SetChangedColor(index);
}

QString ColorsControl::DefaultString() const
{
    return m_flyout->DefaultText();
}

void ColorsControl::SetDefaultString(const QString &text)
{
    m_flyout->SetDefaultText(text);
}

bool ColorsControl::IsShowDefaule() const
{
    return m_flyout->DefaultVisible();
}

void ColorsControl::SetIsShowDefaule(bool show)
{
    m_flyout->SetDefaultVisible(show);
}

QColor ColorsControl::foreground() const
{
    return palette().color(QPalette::WindowText);
}

void ColorsControl::SetChangedColor(int index)
{
    const std::optional<QColor> color = colorsEx.ColorAt(index);
    if (color) {
        m_currentBrush = ColorToSolidColorBrushConverter().Convert(*color).value<QBrush>();
        m_flyout->SetDefaultMarked(false);
    } else {
        m_flyout->SetDefaultMarked(true);
        m_currentBrush = QBrush(foreground());
    }
    PaintColorSwatch(border, m_currentBrush);
    m_flyout->hide();
    emit ColorChanged();
}

void ColorsControl::BtnDefaule_Click()
{
    m_flyout->hide();
    SetColorIndex(-1);
}

void ColorsControl::ForegroundChanged()
{
    const QColor now = foreground();
    // A palette change may concern other roles; ColorChanged is raised only if the text colour
    // differs and the default is in use.
    if (now == m_lastForeground)
        return;
    m_lastForeground = now;
    if (m_colorIndex == -1)
        SetChangedColor(-1);
}

void ColorsControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        ForegroundChanged();
    QWidget::changeEvent(event);
}
