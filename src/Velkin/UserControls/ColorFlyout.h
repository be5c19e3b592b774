#pragma once

#include <QColor>
#include <QFrame>
#include <QList>

class ColorBlock;
class QPushButton;

// The pop-up grid of swatches behind ColorsControl and ColorPickerPen, with a default
// button below it. It closes when the user clicks outside it.
class ColorFlyout : public QFrame
{
    Q_OBJECT
public:
    ColorFlyout(const QList<QColor> &colors, int columns, QWidget *owner);

    // Puts the check mark on one swatch; -1 clears it.
    void SetSelectedIndex(int index);
    int SelectedIndex() const { return m_selected; }

    void SetDefaultText(const QString &text);
    QString DefaultText() const;
    void SetDefaultVisible(bool visible);
    bool DefaultVisible() const;
    // Marks the default button as the current choice.
    void SetDefaultMarked(bool marked);
    bool DefaultMarked() const { return m_defaultMarked; }

    // Opens below anchor, kept on its screen.
    void ShowBelow(QWidget *anchor);

    ColorBlock *Block(int index) const;
    QPushButton *DefaultButton() const { return BtnDefaule; }
    int Count() const { return m_blocks.size(); }

signals:
    void BlockTapped(int index);
    void DefaultClicked();

private:
    QList<ColorBlock *> m_blocks;
    int m_selected = -1;
    bool m_defaultMarked = false;
    QWidget *DefauleGrid = nullptr;
    QPushButton *BtnDefaule = nullptr;
};
