/*
 * Turns a fixed table of colour texts into a grid of tiles and keeps the selection in the tiles'
 * own checked flags, with no separate index. The constructor parses the table through
 * ColorData::Convert and ties each tile to gridView_Tapped, which moves the check mark and raises
 * SelectionChanged. SelectedColor and SetSelectedColor read and write the same flags; setting a
 * colour from code raises no signal.
 */
#include "Velkin/UserControls/ColorPicker.h"

#include "Velkin/UserControls/ColorBlock.h"
#include "Velkin/foundation/StandardColors.h"

#include <QGridLayout>

namespace {
constexpr const char *kColorTexts[] = {
    "#FFFFB900", "#FFFF8C00", "#FFF7630C", "#FFCA5010", "#FFDA3B01", "#FFEF6950", "#FFD13438",
    "#FFEF4343", "#FFE74856", "#FFFF0000", "#FFEA005E", "#FFC30052", "#FFE3008C", "#FFBF0077",
    "#FFC239B3", "#FF9A0089", "#FF0000FF", "#FF0078d1", "#FF0063B1", "#FF8E8CD8", "#FF6B69D6",
    "#FF8764B8", "#FF744DA9", "#FF8146C2", "#FF881798", "#FF0099BC", "#FF2D7D9A", "#FF00B7C3",
    "#FF038387", "#FF00B294", "#FF018574", "#FF00CC6A", "#FF10893E", "#FF7A7574", "#FF5D5A58",
    "#FF68768A", "#FF515C6B", "#FF567C73", "#FF486860", "#FF498205", "#FF107C01", "#FF767676",
    "#FF4C4A48", "#FF69797E", "#FF4A5459", "#FF647C64", "#FF525E54", "#FF847545", "#FF7E735F",
};
// The 49 texts fill seven rows of seven.
constexpr int kColumns = 7;

// Value of one hexadecimal digit, or -1 for any other character, which Convert takes as a sign to
// give up.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

QColor ColorPicker::ColorData::Convert(const QVariant &value)
{
    const QColor transparent = StandardColor(u"Transparent");
    if (!value.isValid() || value.isNull())
        return transparent;
    const QString text = value.toString();
    // The loop below reads positions 1 to 8, so at least nine characters are needed.
    if (text.size() < 9)
        return transparent;
    int channel[4];
    for (int i = 0; i < 4; ++i) {
        const int hi = hexDigit(text[1 + 2 * i]);
        const int lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return transparent;
        // Channels come in text order, alpha first: "#FF0078d1" gives 255, 0, 120 and 209, the
        // last from 13 * 16 + 1.
        channel[i] = hi * 16 + lo;
    }
    // QColor takes red, green, blue and then alpha, so channel 0 moves to the end.
    return QColor(channel[1], channel[2], channel[3], channel[0]);
}

ColorPicker::ColorPicker(QWidget *parent) : QWidget(parent)
{
    for (const char *text : kColorTexts)
        colorList.append(ColorData::Convert(QString::fromLatin1(text)));

    auto *gridView = new QGridLayout(this);
    gridView->setObjectName(QStringLiteral("gridView"));
    gridView->setContentsMargins(0, 0, 0, 0);
    gridView->setSpacing(2);
    gridView->setSizeConstraint(QLayout::SetFixedSize); // tiles stay together in wide rows
    for (int i = 0; i < colorList.size(); ++i) {
        auto *block = new ColorBlock(colorList[i], this);
        block->setToolTip(ColorText(colorList[i]));
        gridView->addWidget(block, i / kColumns, i % kColumns);
        connect(block, &ColorBlock::Tapped, this, [this, i] { gridView_Tapped(i); });
        m_blocks.append(block);
    }
}

void ColorPicker::gridView_Tapped(int selected)
{
    if (selected < 0 || selected >= m_blocks.size())
        return;
    // One pass unchecks the old tile and checks the new one, so listeners to SelectionChanged find
    // a single checked tile.
    for (int i = 0; i < m_blocks.size(); ++i)
        m_blocks[i]->SetIsChecked(i == selected);
    emit SelectionChanged();
}

std::optional<QColor> ColorPicker::SelectedColor() const
{
    for (const ColorBlock *block : m_blocks) {
        if (block->IsChecked())
            return block->Foreground();
    }
    return std::nullopt;
}

void ColorPicker::SetSelectedColor(const std::optional<QColor> &color)
{
    // Comparing rgba() looks at the 8-bit channels alone; QColor's own equality also compares the
    // colour model, so an HSV colour would not match its RGB twin.
    for (ColorBlock *block : m_blocks)
        block->SetIsChecked(color && color->rgba() == block->Foreground().rgba());
}
