/*
 * Wraps a header and a drop-down list in one row and leaves the selection entirely to the list, so
 * there is no second copy to keep in step. The setters move the list's current index, and its
 * currentIndexChanged comes back out as SelectionChanged. Setting the index it already has
 * therefore raises nothing.
 */
#include "Velkin/UserControls/ConfigComboBox.h"

#include "Velkin/UserControls/ConfigRow.h"
#include "Velkin/UserControls/MyComBoBox.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QSignalBlocker>
#include <cmath>

ConfigComboBox::ConfigComboBox(QWidget *parent) : QWidget(parent)
{
    HeaderText = BuildConfigRowHeader(this);
    ComboBox = new MyComBoBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    AddConfigRowBox(HeaderText, ComboBox);
    SetBoxMinWidth(DefaultBoxMinWidth);

    connect(ComboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit SelectionChanged(ComboBox, index); });
}

void ConfigComboBox::SetHeader(const QString &header)
{
    m_header = header;
    HeaderText->setText(header);
}

void ConfigComboBox::SetBoxMinWidth(double width)
{
    // NaN, infinite and negative widths are ignored and the previous width stays. The exact value
    // is kept for BoxMinWidth while the list gets whole pixels: 110.6 becomes 111.
    if (!std::isfinite(width) || width < 0)
        return;
    m_boxMinWidth = width;
    ComboBox->setMinimumWidth(int(std::lround(width)));
}

QStringList ConfigComboBox::ItemsSource() const
{
    QStringList items;
    for (int i = 0; i < ComboBox->count(); ++i)
        items.append(ComboBox->itemText(i));
    return items;
}

void ConfigComboBox::SetItemsSource(const QStringList &items, const QVariantList &values)
{
    // A new list starts with nothing selected; the clear and refill in between are
    // not selections of their own.
    const bool hadSelection = ComboBox->currentIndex() >= 0;
    {
        const QSignalBlocker blocker(ComboBox);
        ComboBox->clear();
        // Items beyond the end of values get no data and are later valued by their text: items "A"
        // and "B" with the single value 5 have the values 5 and "B".
        for (qsizetype i = 0; i < items.size(); ++i)
            ComboBox->addItem(items.at(i), i < values.size() ? values.at(i) : QVariant());
        // Adding the first item to an empty QComboBox selects it, so the selection is cleared
        // again while signals are still blocked.
        ComboBox->setCurrentIndex(-1);
    }
    if (hadSelection)
        emit SelectionChanged(ComboBox, -1);
}

int ConfigComboBox::SelectedIndex() const
{
    return ComboBox->currentIndex();
}

void ConfigComboBox::SetSelectedIndex(int index)
{
    ComboBox->setCurrentIndex(index >= 0 && index < ComboBox->count() ? index : -1);
}

QString ConfigComboBox::SelectedItem() const
{
    return ComboBox->currentIndex() < 0 ? QString() : ComboBox->currentText();
}

void ConfigComboBox::SetSelectedItem(const QString &item)
{
    // findText gives -1 for a text not in the list, which clears the selection; of equal texts the
    // first is taken.
    ComboBox->setCurrentIndex(ComboBox->findText(item, Qt::MatchExactly));
}

QVariant ConfigComboBox::SelectedValue() const
{
    const int index = ComboBox->currentIndex();
    if (index < 0)
        return {};
    const QVariant data = ComboBox->itemData(index);
    return data.isValid() ? data : QVariant(ComboBox->itemText(index));
}

void ConfigComboBox::SetSelectedValue(const QVariant &value)
{
    // Uses the same data-or-text rule as SelectedValue, so a value read there can be set again
    // here. The first match wins, and no match clears the selection.
    for (int i = 0; i < ComboBox->count(); ++i) {
        const QVariant data = ComboBox->itemData(i);
        if ((data.isValid() ? data : QVariant(ComboBox->itemText(i))) == value) {
            ComboBox->setCurrentIndex(i);
            return;
        }
    }
    ComboBox->setCurrentIndex(-1);
}

void ConfigComboBox::SetItemTemplate(QAbstractItemDelegate *itemTemplate)
{
    if (itemTemplate && !itemTemplate->parent())
        itemTemplate->setParent(this);
    ComboBox->setItemDelegate(itemTemplate);
}
