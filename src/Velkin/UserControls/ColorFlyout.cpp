/*
 * Builds a pop-up with one tile per colour above a default button and passes clicks to its owner
 * as BlockTapped or DefaultClicked. Neither click moves the check mark or the default mark here;
 * the owner answers through SetSelectedIndex and SetDefaultMarked. A tile's position in the colour
 * list is its index in the calls and in the signal.
 */
#include "Velkin/UserControls/ColorFlyout.h"

#include "Velkin/UserControls/ColorBlock.h"
#include "Velkin/UserControls/PopupPlacement.h"
#include "Velkin/foundation/StandardColors.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

ColorFlyout::ColorFlyout(const QList<QColor> &colors, int columns, QWidget *owner)
    : QFrame(owner, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    auto *gridView = new QWidget(this);
    gridView->setObjectName(QStringLiteral("gridView"));
    auto *grid = new QGridLayout(gridView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int i = 0; i < colors.size(); ++i) {
        auto *block = new ColorBlock(colors[i], gridView);
        block->setToolTip(ColorText(colors[i]));
        // The grid fills row by row, so columns must be above zero: with 6 columns, tile 13 goes
        // to row 2, column 1.
        grid->addWidget(block, i / columns, i % columns);
        connect(block, &ColorBlock::Tapped, this, [this, i] { emit BlockTapped(i); });
        m_blocks.append(block);
    }
    root->addWidget(gridView);

    DefauleGrid = new QWidget(this);
    DefauleGrid->setObjectName(QStringLiteral("DefauleGrid"));
    auto *defaultLayout = new QVBoxLayout(DefauleGrid);
    defaultLayout->setContentsMargins(0, 0, 0, 0);
    BtnDefaule = new QPushButton(DefauleGrid);
    BtnDefaule->setObjectName(QStringLiteral("BtnDefaule"));
    defaultLayout->addWidget(BtnDefaule);
    root->addWidget(DefauleGrid);
    BtnDefaule->setCheckable(true);
    connect(BtnDefaule, &QPushButton::clicked, this, [this] {
        // Qt has already toggled the checkable button when clicked arrives, so the mark is put
        // back before the owner hears of the click.
        BtnDefaule->setChecked(m_defaultMarked); // the owner decides, not the toggle
        emit DefaultClicked();
    });
}

void ColorFlyout::SetSelectedIndex(int index)
{
    // An index outside the list is stored as -1, which matches no tile in the loop and so unchecks
    // them all.
    m_selected = (index >= 0 && index < m_blocks.size()) ? index : -1;
    for (int i = 0; i < m_blocks.size(); ++i)
        m_blocks[i]->SetIsChecked(i == m_selected);
}

void ColorFlyout::SetDefaultText(const QString &text)
{
    BtnDefaule->setText(text);
}

QString ColorFlyout::DefaultText() const
{
    return BtnDefaule->text();
}

void ColorFlyout::SetDefaultVisible(bool visible)
{
    DefauleGrid->setVisible(visible);
}

bool ColorFlyout::DefaultVisible() const
{
    // isVisible would be false whenever the pop-up is closed; isHidden tells whether the section
    // itself was hidden.
    return !DefauleGrid->isHidden();
}

void ColorFlyout::SetDefaultMarked(bool marked)
{
    // A pressed-in default button marks the default as the current choice.
    m_defaultMarked = marked;
    BtnDefaule->setChecked(marked);
}

void ColorFlyout::ShowBelow(QWidget *anchor)
{
    // The default section or its text may have changed since the last opening, so the size is
    // renewed before placement.
    adjustSize();
    PopupPlacement::ShowNear(this, anchor);
}

ColorBlock *ColorFlyout::Block(int index) const
{
    return (index >= 0 && index < m_blocks.size()) ? m_blocks[index] : nullptr;
}
