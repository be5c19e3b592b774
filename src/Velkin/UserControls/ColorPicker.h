#pragma once

#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <optional>

class ColorBlock;

// A grid of 49 fixed colours with single selection by tap.
class ColorPicker : public QWidget
{
    Q_OBJECT
public:
    // One colour read from a "#AARRGGBB" text (either letter case).
    struct ColorData
    {
        QColor color;
        // An absent value, a short text or a non-hexadecimal digit gives Transparent.
        static QColor Convert(const QVariant &value);
    };

    explicit ColorPicker(QWidget *parent = nullptr);

    // The colour of the checked tile; empty when none is checked.
    std::optional<QColor> SelectedColor() const;
    // Checks the tiles of exactly this colour; empty or an unknown colour unchecks all.
    void SetSelectedColor(const std::optional<QColor> &color);

    const QList<ColorBlock *> &ColorBlockList() const { return m_blocks; }

signals:
    void SelectionChanged();

private:
    void gridView_Tapped(int selected);

    QList<QColor> colorList;
    QList<ColorBlock *> m_blocks;
};
