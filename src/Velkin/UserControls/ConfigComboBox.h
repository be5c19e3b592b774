#pragma once

#include <QComboBox>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QAbstractItemDelegate;
class QLabel;

// A settings row: a header text beside a drop-down list. The list's selection
// changes are forwarded unchanged (the list itself is the sender), so a page
// reads the selection through the row or the list without reaching inside.
class ConfigComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigComboBox(QWidget *parent = nullptr);

    // Null shows as empty text.
    QString Header() const { return m_header; }
    void SetHeader(const QString &header);

    static constexpr double DefaultBoxMinWidth = 110.0;
    double BoxMinWidth() const { return m_boxMinWidth; }
    void SetBoxMinWidth(double width);

    // Straight through to the list. Items are shown as given; an item's value
    // is its data, or its text when it has none.
    QStringList ItemsSource() const;
    void SetItemsSource(const QStringList &items, const QVariantList &values = {});
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    QString SelectedItem() const;
    void SetSelectedItem(const QString &item);
    QVariant SelectedValue() const;
    void SetSelectedValue(const QVariant &value);
    // How the list draws its items; a delegate without a parent becomes the row's.
    void SetItemTemplate(QAbstractItemDelegate *itemTemplate);

    QComboBox *comboBox() const { return ComboBox; }

signals:
    // The list's own selection change: sender is the list, index its new index.
    void SelectionChanged(QComboBox *sender, int index);

private:
    QLabel *HeaderText = nullptr;
    QComboBox *ComboBox = nullptr;
    QString m_header;
    double m_boxMinWidth = DefaultBoxMinWidth;
};
