/*
 * Drives the colour pickers through their setters and through simulated clicks, then compares the
 * state they report with the pixels they draw. ColorsControl and ColorPickerPen work by palette
 * index and open a flyout of tiles with a default button, where index -1 stands for the default;
 * ColorPicker works by colour value on its own list of blocks. The two index pickers differ in one
 * rule: going back to the default emits ColorChanged in ColorsControl but not in ColorPickerPen.
 * Colours are mostly compared as "#AARRGGBB" text. Each test creates its own widgets, so no
 * selection carries over.
 */
#include "Velkin/UserControls/ColorBlock.h"
#include "Velkin/UserControls/ColorFlyout.h"
#include "Velkin/UserControls/ColorPicker.h"
#include "Velkin/UserControls/ColorPickerPen.h"
#include "Velkin/UserControls/ColorsControl.h"
#include "Velkin/foundation/StandardColors.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The colour the swatch really shows, read from its pixels.
QString swatchText(QWidget *picker)
{
    // The swatch is found by object name, so renaming it breaks this helper. adjustSize gives a
    // picker that was never shown a real size before the grab, and the centre pixel keeps clear of
    // the frame's edge. QColor built from a pixel value ignores alpha, so the result starts with
    // #FF and suits opaque colours only.
    auto *swatch = picker->findChild<QFrame *>(QStringLiteral("border"));
    picker->adjustSize();
    const QImage image = swatch->grab().toImage();
    return ColorText(QColor(image.pixel(image.rect().center())));
}
} // namespace

class TestColorPickers : public QObject
{
    Q_OBJECT

private slots:
    void colorsControlIndex()
    {
        ColorsControl control;
        QSignalSpy changed(&control, &ColorsControl::ColorChanged);
        QCOMPARE(control.ColorIndex(), -1);
        QCOMPARE(control.MaxColorIndex(), 107);
        // Without a chosen index the colour comes from the palette's text role, not from the
        // colour list.
        QCOMPARE(control.CurrentColor(), control.palette().color(QPalette::WindowText));

        control.SetColorIndex(32);
        QCOMPARE(ColorText(control.CurrentColor()), QStringLiteral("#FFFFFF00"));
        QCOMPARE(swatchText(&control), QStringLiteral("#FFFFFF00"));
        QCOMPARE(control.Flyout()->SelectedIndex(), 32);
        QCOMPARE(changed.count(), 1);
        // Setting the index it already has is silent.
        control.SetColorIndex(32);
        QCOMPARE(changed.count(), 1);

        // Out of the palette (a hand-edited file) is the default, never read past the end.
        control.SetColorIndex(500);
        QCOMPARE(control.ColorIndex(), -1);
        QCOMPARE(control.Flyout()->SelectedIndex(), -1);
        QCOMPARE(control.CurrentColor(), control.palette().color(QPalette::WindowText));
        QCOMPARE(changed.count(), 2);
        control.SetColorIndex(-7);
        QCOMPARE(changed.count(), 2);
        control.SetColorIndex(106);
        QCOMPARE(ColorText(control.CurrentColor()), QStringLiteral("#FF000000"));
    }

    void colorsControlByTapAndDefault()
    {
        ColorsControl control;
        control.show();
        QSignalSpy changed(&control, &ColorsControl::ColorChanged);
        // The first click opens the flyout, and the click on a tile both selects and closes it.
        QTest::mouseClick(control.findChild<QPushButton *>(QStringLiteral("BtnSelectColor")),
                          Qt::LeftButton);
        QVERIFY(control.Flyout()->isVisible());
        QTest::mouseClick(control.Flyout()->Block(55), Qt::LeftButton); // Red
        QVERIFY(!control.Flyout()->isVisible());
        QCOMPARE(control.ColorIndex(), 55);
        QCOMPARE(ColorText(control.CurrentColor()), QStringLiteral("#FFFF0000"));
        QVERIFY(control.Flyout()->Block(55)->IsChecked());
        QCOMPARE(changed.count(), 1);

        QVERIFY(!control.Flyout()->DefaultButton()->isChecked());
        // The flyout is closed by now, but QTest delivers the click straight to the button, so it
        // need not be reopened.
        QTest::mouseClick(control.Flyout()->DefaultButton(), Qt::LeftButton);
        QCOMPARE(control.ColorIndex(), -1);
        QVERIFY(!control.Flyout()->Block(55)->IsChecked());
        QVERIFY(control.Flyout()->DefaultButton()->isChecked());
        QCOMPARE(changed.count(), 2);
        QTest::mouseClick(control.Flyout()->DefaultButton(), Qt::LeftButton); // no toggle-off
        QVERIFY(control.Flyout()->DefaultButton()->isChecked());
        QCOMPARE(changed.count(), 2);

        control.SetIsShowDefaule(false);
        QVERIFY(!control.IsShowDefaule());
        control.SetDefaultString(QStringLiteral("Auto"));
        QCOMPARE(control.DefaultString(), QStringLiteral("Auto"));
    }

    // With the default choice the swatch follows the theme's text colour.
    void colorsControlFollowsTheme()
    {
        ColorsControl control;
        QSignalSpy changed(&control, &ColorsControl::ColorChanged);
        QPalette pal = control.palette();
        pal.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
        // The index stays at -1, yet the visible colour changes, so owners are told through
        // ColorChanged as if a new colour had been picked.
        control.setPalette(pal);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ColorText(control.CurrentColor()), QStringLiteral("#FF123456"));
        QCOMPARE(swatchText(&control), QStringLiteral("#FF123456"));

        // Index 0 is a real choice, not the default. From here the palette no longer matters, and
        // the red text colour set next must neither show nor emit.
        control.SetColorIndex(0);
        pal.setColor(QPalette::WindowText, Qt::red);
        control.setPalette(pal);
        QCOMPARE(changed.count(), 2); // only the SetColorIndex
        QCOMPARE(control.CurrentColor(), StandardColor(u"WhiteSmoke"));
    }

    void penIndex_data()
    {
        // Valid indexes are 0 to 29, so 30 is the first one outside. The row for 0 guards against
        // treating zero as "nothing chosen".
        QTest::addColumn<std::optional<int>>("value");
        QTest::addColumn<QString>("color"); // empty = default state
        QTest::addColumn<int>("events");
        QTest::newRow("7") << std::optional<int>(7) << "#FFE61B1B" << 1;
        QTest::newRow("0") << std::optional<int>(0) << "#FF000000" << 1;
        QTest::newRow("29") << std::optional<int>(29) << "#FFBCB3FF" << 1;
        QTest::newRow("30") << std::optional<int>(30) << "" << 0;
        QTest::newRow("-5") << std::optional<int>(-5) << "" << 0;
        QTest::newRow("500") << std::optional<int>(500) << "" << 0;
        QTest::newRow("nothing") << std::optional<int>() << "" << 0;
    }
    void penIndex()
    {
        QFETCH(std::optional<int>, value);
        QFETCH(QString, color);
        QFETCH(int, events);
        ColorPickerPen pen;
        pen.SetColorIndex(3); // start from a chosen colour
        // Attached after the index was set to 3, so the starting colour is not counted and events
        // covers the tested call alone.
        QSignalSpy changed(&pen, &ColorPickerPen::ColorChanged);
        pen.SetColorIndex(value);
        QCOMPARE(changed.count(), events);
        // The pen really leaves colour 3 in these rows, yet no event is expected: a reset to the
        // default is silent.
        if (color.isEmpty()) {
            QCOMPARE(pen.SelectColor(), std::nullopt);
            QCOMPARE(pen.ColorIndex(), -1);
            QVERIFY(pen.IsDefaultState());
            QVERIFY(pen.Flyout()->DefaultButton()->isChecked());
        } else {
            QVERIFY(pen.SelectColor().has_value());
            QCOMPARE(ColorText(*pen.SelectColor()), color);
            QCOMPARE(pen.ColorIndex(), *value);
            QCOMPARE(swatchText(&pen), color);
            QVERIFY(!pen.IsDefaultState());
        }
    }

    void penTapAndDefaultButton()
    {
        ColorPickerPen pen;
        pen.show();
        QSignalSpy changed(&pen, &ColorPickerPen::ColorChanged);
        QTest::mouseClick(pen.findChild<QPushButton *>(QStringLiteral("BtnSelectColor")),
                          Qt::LeftButton);
        QVERIFY(pen.Flyout()->isVisible());
        QTest::mouseClick(pen.Flyout()->Block(12), Qt::LeftButton);
        QVERIFY(!pen.Flyout()->isVisible());
        QCOMPARE(pen.ColorIndex(), 12);
        QCOMPARE(ColorText(*pen.SelectColor()), QStringLiteral("#FFA2E61B"));
        QCOMPARE(changed.count(), 1);
        QTest::mouseClick(pen.Flyout()->Block(12), Qt::LeftButton); // same tile: no change
        QCOMPARE(changed.count(), 1);

        // The click clears the colour while the count stays at 1. An owner that only listens to
        // ColorChanged misses the reset.
        QTest::mouseClick(pen.Flyout()->DefaultButton(), Qt::LeftButton);
        QCOMPARE(changed.count(), 1); // owners read SelectColor
        QCOMPARE(pen.SelectColor(), std::nullopt);
        QCOMPARE(pen.ColorIndex(), -1);
        QVERIFY(!pen.Flyout()->Block(12)->IsChecked());
    }

    void pickerSelection()
    {
        ColorPicker picker;
        QCOMPARE(picker.ColorBlockList().size(), 49);
        QCOMPARE(picker.SelectedColor(), std::nullopt);

        // "#FF0078d1" in the list is the same colour as upper-case #FF0078D1.
        picker.SetSelectedColor(QColor::fromRgba(0xFF0078D1));
        // The match is made on the colour value, so the letter case of the list entry plays no
        // part.
        QVERIFY(picker.ColorBlockList()[17]->IsChecked());
        QCOMPARE(ColorText(*picker.SelectedColor()), QStringLiteral("#FF0078D1"));
        int checked = 0;
        for (auto *b : picker.ColorBlockList())
            checked += b->IsChecked();
        // Selecting by code must leave exactly one tile checked, just as a tap does.
        QCOMPARE(checked, 1);

        // Alpha is part of the match: 0x80 differs from the 0xFF in the list. A colour that is not
        // found clears the earlier selection instead of keeping it.
        picker.SetSelectedColor(QColor::fromRgba(0x800078D1)); // other alpha: not in the list
        QCOMPARE(picker.SelectedColor(), std::nullopt);
        picker.SetSelectedColor(QColor::fromRgba(0xFFFF0000));
        picker.SetSelectedColor(std::nullopt);
        QCOMPARE(picker.SelectedColor(), std::nullopt);

        // Attached after the calls above, so the two taps alone make up the count.
        QSignalSpy changed(&picker, &ColorPicker::SelectionChanged);
        QTest::mouseClick(picker.ColorBlockList()[9], Qt::LeftButton);
        QTest::mouseClick(picker.ColorBlockList()[0], Qt::LeftButton);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(ColorText(*picker.SelectedColor()), QStringLiteral("#FFFFB900"));
        QVERIFY(!picker.ColorBlockList()[9]->IsChecked());
    }

    void colorDataConvert_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // A valid value is "#" and eight hex digits, alpha first, in either case. Every other row
        // here gives white with zero alpha, which is not the same as Qt::transparent, whose colour
        // part is black.
        QTest::newRow("blue") << QVariant(QStringLiteral("#FF0000FF")) << "#FF0000FF";
        QTest::newRow("lower case") << QVariant(QStringLiteral("#ff0078d1")) << "#FF0078D1";
        QTest::newRow("alpha") << QVariant(QStringLiteral("#80102030")) << "#80102030";
        QTest::newRow("short") << QVariant(QStringLiteral("#12")) << "#00FFFFFF";
        QTest::newRow("not hex") << QVariant(QStringLiteral("#FFGG0000")) << "#00FFFFFF";
        // This string has the right length, but a number parser would accept "+F" as 15, so the
        // characters have to be checked as hex digits.
        QTest::newRow("sign") << QVariant(QStringLiteral("#FF+F0000")) << "#00FFFFFF";
        QTest::newRow("empty") << QVariant(QString()) << "#00FFFFFF";
        QTest::newRow("absent") << QVariant() << "#00FFFFFF";
    }
    void colorDataConvert()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(ColorText(ColorPicker::ColorData::Convert(value)), expected);
    }

    void blockStates()
    {
        QWidget host;
        host.resize(200, 200);
        auto *block = new ColorBlock(Qt::red, &host);
        block->move(50, 50);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(block->VisualState(), ColorBlock::CommonStates::Normal);
        // The move goes to the window rather than the tile, so Qt works out enter and leave
        // itself. (60, 60) lies inside the tile placed at (50, 50) and (150, 150) outside it. The
        // state follows through events, hence the retrying compare.
        QTest::mouseMove(host.windowHandle(), QPoint(60, 60));
        QTRY_COMPARE(block->VisualState(), ColorBlock::CommonStates::PointerOver);
        QTest::mouseMove(host.windowHandle(), QPoint(150, 150));
        QTRY_COMPARE(block->VisualState(), ColorBlock::CommonStates::Normal);

        // Checked shows a black border and a mark; the tile is its colour either way.
        block->clearFocus(); // a focused tile has a focus ring
        const QImage plain = block->grab().toImage();
        block->SetIsChecked(true);
        QVERIFY(block->IsChecked());
        const QImage checked = block->grab().toImage();
        // Two pixels in at mid-height falls on the checked border: black when checked, the tile's
        // own red when not.
        const QPoint edge(2, block->height() / 2);
        QCOMPARE(QColor(checked.pixel(edge)), QColor(Qt::black));
        QCOMPARE(QColor(plain.pixel(edge)), QColor(Qt::red));
        QVERIFY(checked != plain);
        block->SetIsChecked(false);
        // Unchecking must restore the picture pixel for pixel. The pointer has left the tile
        // before the first grab, so hover does not disturb the comparison.
        QCOMPARE(block->grab().toImage(), plain);
    }
};

// Widgets, palettes and grabs need a full QApplication, which this macro creates.
QTEST_MAIN(TestColorPickers)
#include "tst_colorpickers.moc"
