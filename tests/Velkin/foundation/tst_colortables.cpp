/*
 * Checks the colour palettes and the name lookup against one typed table, StandardColors. The
 * first test compares that table with Qt's web colour keywords, and later tests take their
 * expected values from it through StandardColor or from literal ARGB numbers. Slots ending in
 * _data feed rows to the slot of the same name. Each test builds its own palettes, so the only
 * state that could leak is the default locale, which the last test switches and restores.
 */
#include "Velkin/foundation/ColorsEx.h"
#include "Velkin/foundation/ColorsExLine.h"
#include "Velkin/foundation/ColorsExPen.h"
#include "Velkin/foundation/NameToColor.h"
#include "Velkin/foundation/StandardColors.h"

#include <QSet>
#include <QTest>

namespace {
// The palette lookups answer a miss with yellow, not with an invalid colour. Yellow is also a real
// entry of the line palette (index 32), so the result alone does not tell a miss from a hit on
// yellow.
const QColor kYellow = QColor::fromRgba(0xFFFFFF00u);
// Keeps the alpha byte. The QColor constructor that takes a QRgb ignores it and would turn
// 0x80ABCDEF into the opaque #FFABCDEF.
QColor argb(QRgb v)
{
    return QColor::fromRgba(v);
}
} // namespace

class TestColorTables : public QObject
{
    Q_OBJECT

private slots:
    // The one typed table against Qt's own web colour keywords.
    void standardTableMatchesWebColours()
    {
        const auto table = StandardColors();
        QCOMPARE(table.size(), size_t(141));
        QSet<QString> seen;
        for (const NamedColor &c : table) {
            const QString name = c.name.toString();
            // Names are compared in lower case, so two entries that differ only in case count as
            // duplicates.
            QVERIFY2(!seen.contains(name.toLower()), qPrintable(name));
            seen.insert(name.toLower());
            // Qt's keyword transparent is black with alpha 0, while the table holds white with
            // alpha 0. The web comparison below would fail, so the exact value is checked here
            // instead.
            if (name == QLatin1String("Transparent")) {
                QCOMPARE(c.argb, 0x00FFFFFFu);
                continue;
            }
            const QColor web = QColor::fromString(name.toLower());
            QVERIFY2(web.isValid(), qPrintable(name));
            QCOMPARE(ColorText(argb(c.argb)), ColorText(web));
        }
    }

    void colorText_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("SpringGreen") << argb(0xFF00FF7F) << "#FF00FF7F";
        QTest::newRow("Transparent") << StandardColor(u"Transparent") << "#00FFFFFF";
        QTest::newRow("half alpha") << argb(0x80ABCDEF) << "#80ABCDEF";
    }
    void colorText()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(ColorText(color), text);
    }

    void paletteShapes()
    {
        const ColorsEx named;
        QCOMPARE(named.ColorsList.size(), 136);
        QCOMPARE(named.ColorsList.first().name, QStringLiteral("AliceBlue"));
        QCOMPARE(named.ColorsList.at(134).name, QStringLiteral("YellowGreen"));
        QCOMPARE(named.ColorsList.last().name, QStringLiteral("Black"));
        // Indexes 0 to 134 are strictly alphabetical whatever the case, which also rules out
        // duplicates among them. Black at index 135 stands outside that order, so the loop stops
        // before it.
        for (int i = 1; i < 135; ++i)
            QVERIFY(named.ColorsList[i - 1].name.compare(named.ColorsList[i].name,
                                                         Qt::CaseInsensitive) < 0);
        // Names left out of this palette fall back to yellow. Its 136 entries and these five names
        // add up to the 141 of the standard table.
        for (const char16_t *missing :
             {u"LightCoral", u"LightCyan", u"PaleVioletRed", u"PapayaWhip", u"Transparent"})
            QCOMPARE(named.GetColorName(QString::fromUtf16(missing)), kYellow);
        for (const MyColor &c : named.ColorsList)
            QCOMPARE(c.color, StandardColor(c.name));

        const ColorsExLine lines;
        QCOMPARE(lines.ColorsList.size(), 107);
        for (const MyColor &c : lines.ColorsList) {
            QVERIFY(c.name.isNull());
            QVERIFY(c.color.isValid()); // every name of the order resolved
        }
        // Line entries have no names, so a position is what identifies a colour. Reordering the
        // list would give a stored index another colour.
        QCOMPARE(lines.ColorsList[0].color, StandardColor(u"WhiteSmoke"));
        QCOMPARE(lines.ColorsList[32].color, StandardColor(u"Yellow"));
        QCOMPARE(lines.ColorsList[106].color, StandardColor(u"Black"));

        const ColorsExPen pens;
        QCOMPARE(pens.ColorsList.size(), 30);
        QCOMPARE(ColorText(pens.ColorsList[7].color), QStringLiteral("#FFE61B1B"));
        QCOMPARE(ColorText(pens.ColorsList[29].color), QStringLiteral("#FFBCB3FF"));
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("line blue") << "line" << "#FF0000FF" << false << argb(0xFF0000FF);
        // The text has to match exactly, with the hash and upper-case digits. This row means the
        // same blue as the one above and is still a miss.
        QTest::newRow("line lower case") << "line" << "#ff0000ff" << false << kYellow;
        QTest::newRow("line not in palette") << "line" << "#FF123456" << false << kYellow;
        QTest::newRow("line no hash") << "line" << "FF0000FF" << false << kYellow;
        QTest::newRow("line null") << "line" << QString() << false << kYellow;
        // Aqua and cyan are two names for one value, so it does not matter which entry is found.
        QTest::newRow("named aqua/cyan") << "named" << "#FF00FFFF" << false << argb(0xFF00FFFF);
        QTest::newRow("named by name") << "named" << "Firebrick" << true << argb(0xFFB22222);
        QTest::newRow("named name case") << "named" << "firebrick" << true << kYellow;
        QTest::newRow("pen colour") << "pen" << "#FFA2E61B" << false << argb(0xFFA2E61B);
        QTest::newRow("pen by name") << "pen" << "Red" << true << kYellow;
        // A null name gives the pen colour at index 29, the last one, and not the yellow that Red
        // gets in the row above.
        QTest::newRow("pen null name") << "pen" << QString() << true << argb(0xFFBCB3FF);
    }
    void lookups()
    {
        QFETCH(QString, palette);
        QFETCH(QString, text);
        QFETCH(bool, byName);
        QFETCH(QColor, expected);
        QColor got;
        if (palette == "line") {
            const ColorsExLine p;
            got = byName ? p.GetColorName(text) : p.GetColor(text);
        } else if (palette == "named") {
            const ColorsEx p;
            got = byName ? p.GetColorName(text) : p.GetColor(text);
        } else {
            const ColorsExPen p;
            got = byName ? p.GetColorName(text) : p.GetColor(text);
        }
        QCOMPARE(ColorText(got), ColorText(expected));
    }

    // Indexes read from settings or files: anything outside the palette is no colour.
    void storedIndexesAreRangeChecked()
    {
        const ColorsExLine lines;
        const ColorsExPen pens;
        const ColorsEx named;
        QCOMPARE(lines.ColorAt(106), std::optional(StandardColor(u"Black")));
        // With 107 entries, 106 is the last valid index and 107 the first past the end. The int
        // limits would expose a range check whose arithmetic overflows.
        for (int bad : {-1, 107, 500, INT_MIN, INT_MAX})
            QCOMPARE(lines.ColorAt(bad), std::nullopt);
        QCOMPARE(pens.ColorAt(30), std::nullopt);
        QCOMPARE(pens.ColorAt(0), std::optional(argb(0xFF000000)));
        QCOMPARE(named.ColorAt(136), std::nullopt);
    }

    void nameToColor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // colour text, empty = no colour
        QTest::newRow("blanks around") << " Red " << "#FFFF0000";
        QTest::newRow("mixed case") << "OliveDrab" << "#FF6B8E23";
        // Spaces inside the name are ignored too, so this finds deepskyblue. The tab row below
        // shows that other white space is not dropped and makes the name unknown.
        QTest::newRow("words") << "Deep Sky Blue" << "#FF00BFFF";
        QTest::newRow("upper") << "DEEPSKYBLUE" << "#FF00BFFF";
        QTest::newRow("fuchsia") << "fuchsia" << "#FFFF00FF";
        QTest::newRow("sienna left out") << "sienna" << "";
        QTest::newRow("steel left out") << "LightSteelBlue" << "";
        QTest::newRow("transparent") << "transparent" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("null") << QString() << "";
        QTest::newRow("tab kept") << "deep\tsky blue" << "";
        QTest::newRow("grey spelling") << "grey" << "";
        QTest::newRow("css hex") << "#FF0000" << "";
        // Unicode lower-casing is the same in every locale: a capital dotted I is not "i".
        QTest::newRow("dotted capital I") << QString::fromUtf8("\u0130NDIGO") << "";
        QTest::newRow("capital I") << "INDIGO" << "#FF4B0082";
    }
    void nameToColor()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const std::optional<QColor> got = NameToColor::Get(name);
        // No colour becomes a null QString, which equals the empty text of the data rows because
        // QString equality does not tell null from empty.
        QCOMPARE(got ? ColorText(*got) : QString(), expected);
    }

    // Of the 141 standard names 134 resolve and seven do not, transparent among them. Adding or
    // dropping a standard name in the lookup changes this count.
    void nameToColorKnowsExactlyItsKeys()
    {
        int known = 0;
        for (const NamedColor &c : StandardColors())
            known += NameToColor::Get(c.name.toString()).has_value() ? 1 : 0;
        QCOMPARE(known, 134);
    }

    void lookupLocaleIndependent()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        const auto got = NameToColor::Get(QStringLiteral("INDIGO"));
        // Restored before QVERIFY, which returns from the test on failure and would leave the
        // Turkish default in place.
        QLocale::setDefault(before);
        QVERIFY(got.has_value());
    }
};

QTEST_GUILESS_MAIN(TestColorTables)
#include "tst_colortables.moc"
