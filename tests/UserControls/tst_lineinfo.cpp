/*
 * Tests the line list control against the JSON file it stores its lines in and the chart it feeds.
 * A typical test writes records to GraphLineConfig.json, builds a Graph and a LineInfo, and joins
 * them with SetGraph(), after which the loaded lines are on the chart. It then drives the real
 * buttons and the name box and compares up to three views of the result: the chart, the control's
 * own list and the file on disk. Records have to be in the file before the control is built and
 * joined to the chart, and init() gives each test its own environment to write them in.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ReadOnlyFile.h"
#include "TestEnv.h"
#include "ToastTexts.h"
#include "UserControls/LineInfo.h"
#include "Velkin/ChartControls/Graph.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"

namespace {

// Worked out on each call, because init() sets the AppConfig folder again before each test; a path
// kept from an earlier test could name the wrong folder.
QString filePath()
{
    return QDir(AppConfig::LocalFolder()).filePath(QStringLiteral("GraphLineConfig.json"));
}

void writeFile(const QByteArray &text)
{
    QFile f(filePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// All five values are strings, the width included. Colours are written alpha first: in "#FFFF0000"
// the first FF is the alpha, and loadsFileIntoChart reads the rest back as Qt::red.
QJsonObject rec(const QString &name, const QString &width, const QString &style, const QString &color,
                const QString &type = QStringLiteral("YT"))
{
    return QJsonObject{{"name", name}, {"width", width}, {"lineStyle", style}, {"color", color}, {"wavetype", type}};
}

void writeRecords(const QJsonArray &records)
{
    writeFile(QJsonDocument(records).toJson());
}

// Names in file order, duplicates kept. An empty result can mean an empty array, a file that does
// not open, or content that is not a JSON array, because array() of such a document is empty.
QStringList namesInFile()
{
    QFile f(filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        names << v.toObject().value("name").toString();
    return names;
}

QStringList graphNames(const Graph &g)
{
    QStringList names;
    for (const LineData &l : g.Lines())
        names << l.Name;
    return names;
}

QStringList listNames(const UserControls::LineInfo &info)
{
    QStringList names;
    for (const WaveInfo &w : info.waveList())
        names << w.Name;
    return names;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. init() runs before each of those rows too, so each row starts with a new TestEnv.
class TestLineInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }
    void init()
    {
        // The assignment builds the new environment first and then destroys the old one, so the
        // config folder is set after both steps.
        m_env = std::make_unique<TestEnv>();
        AppConfig::SetFolder(m_env->dataFolder());
    }

    // Hand-edited records: styles match exactly, unknown colours are yellow, bad
    // widths draw 1 wide, repeated or empty names and broken records are skipped.
    void loadsFileIntoChart()
    {
        // Three of the six records are kept: "a", "b" and "d". The second "a" and the empty name
        // are dropped, and so is "c", which has a number for its width and lacks the other fields.
        writeRecords({rec("a", "2.5", "dot", "#FFFF0000", "XY"), rec("b", "abc", "Bar", "#12345678"),
                      rec("a", "1", "bar", "#FFFF0000"), rec("", "1", "bar", "#FFFF0000"),
                      QJsonObject{{"name", "c"}, {"width", 3}}, rec("d", "1e30", "bar", "#FF0000FF")});
        // The chart is declared before the control here and in the other tests, so it is destroyed
        // after it; SetGraph() is handed a plain pointer to it.
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        QCOMPARE(graphNames(g), (QStringList{"a", "b", "d"}));
        QCOMPARE(info.LvwLines->count(), 3);
        const auto &lines = g.Lines();
        QCOMPARE(lines[0].Style, LineStyle::Dot);
        // The record says "XY", yet the line is shown as YT.
        QCOMPARE(lines[0].ViewMode, LineViewMode::YT);
        QCOMPARE(lines[0].Width, 2.5f);
        QCOMPARE(lines[0].Color().rgb(), QColor(Qt::red).rgb());
        QCOMPARE(lines[1].Style, LineStyle::Line);
        QCOMPARE(lines[1].Color().rgb(), QColor(Qt::yellow).rgb());
        QCOMPARE(lines[1].Width, 1.0f);
        QCOMPARE(lines[2].Style, LineStyle::Bar);
        // 1e30 parses as a number, so it does not fall back to 1 as "abc" does but is held to 100.
        QCOMPARE(lines[2].Width, 100.0f);
    }

    void malformedFileStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("damaged");
        // A null QByteArray writes no file at all, while QByteArray("") is empty but not null and
        // leaves a file of zero bytes. Neither counts as damaged.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("not JSON") << QByteArray("{[") << true;
        // Valid JSON can count as damaged too: the top level has to be an array, and a lone record
        // is an object.
        QTest::newRow("an object") << QJsonDocument(rec("a", "1", "Line", "#FFFF0000")).toJson() << true;
    }
    // A damaged file is moved aside whole and told once; a missing one is created.
    void malformedFileStartsEmpty()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, damaged);
        if (!text.isNull())
            writeFile(text);
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        QCOMPARE(g.GraphLinesCount(), 0);
        const QDir folder(AppConfig::LocalFolder());
        const QStringList kept = folder.entryList({"GraphLineConfig.json.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), int(damaged));
        QCOMPARE(ToastTexts(&info).size(), int(damaged));
        if (!damaged) {
            QVERIFY(QFile::exists(filePath()));
            return;
        }
        QFile copy(folder.filePath(kept[0]));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), text);
        QCOMPARE(ToastTexts(&info), QStringList{GetResString("GraphRes", "LineFileDamagedKept")
                                                     .arg(QDir::toNativeSeparators(copy.fileName()))});
    }

    // The settings hold list indexes, not the shown values: width index 3 reads "4" and type index
    // 2 reads "bar". Indexes 10, -1 and 500 lie outside their lists, so they give the same result
    // as no setting: "1", "Line" and colour 133.
    void storedChoices_data()
    {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QVariant>("color");
        QTest::addColumn<QString>("widthText");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("colorIndex");
        QTest::newRow("missing") << QVariant() << QVariant() << QVariant() << "1" << "Line" << 133;
        QTest::newRow("in range") << QVariant(3) << QVariant(2) << QVariant(5) << "4" << "bar" << 5;
        QTest::newRow("out of range") << QVariant(10) << QVariant(-1) << QVariant(500) << "1" << "Line" << 133;
    }
    void storedChoices()
    {
        QFETCH(QVariant, width);
        QFETCH(QVariant, type);
        QFETCH(QVariant, color);
        QFETCH(QString, widthText);
        QFETCH(QString, typeText);
        QFETCH(int, colorIndex);
        if (width.isValid()) {
            AppConfig::Save("ConfigLineWidth", width);
            AppConfig::Save("ConfigLineType", type);
            AppConfig::Save("ConfigLineColor", color);
        }
        UserControls::LineInfo info;
        QCOMPARE(info.CmbLineWidth->currentText(), widthText);
        QCOMPARE(info.CmbLineType->currentText(), typeText);
        QCOMPARE(info.SelectedColorIndex(), colorIndex);
        info.CmbLineWidth->setCurrentIndex(6);
        info.SaveConfig();
        QCOMPARE(AppConfig::ReadInt("ConfigLineWidth"), std::optional<int>(6));
    }

    // Names are trimmed before they are checked and compared with letter case, so "A" can stand
    // beside "a". A filled toast column is a resource key and marks a refused add, after which the
    // box keeps the typed text, blanks included.
    void add_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("toast");
        QTest::newRow("trimmed") << "  temp  " << QStringList{"a", "temp"} << QString();
        QTest::newRow("letter case differs") << "A" << QStringList{"a", "A"} << QString();
        QTest::newRow("empty") << "   " << QStringList{"a"} << "EnterName";
        QTest::newRow("duplicate") << "a" << QStringList{"a"} << "DuplicateName";
    }
    void add()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QFETCH(QString, toast);
        writeRecords({rec("a", "1", "Line", "#FFFF0000")});
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        info.CmbLineWidth->setCurrentIndex(2);
        info.CmbLineType->setCurrentIndex(2);
        info.SetSelectedColorIndex(0);
        info.CmbLineName->setText(typed);
        QTest::mouseClick(info.BtnLineAdd, Qt::LeftButton);
        QCOMPARE(graphNames(g), lines);
        QCOMPARE(info.waveList().size(), lines.size());
        if (toast.isEmpty()) {
            QVERIFY(info.CmbLineName->text().isEmpty());
            const WaveInfo &w = info.waveList().last();
            QCOMPARE(w, (WaveInfo{lines.last(), "3", "bar", "#FFF0F8FF", "YT"}));
            QCOMPARE(g.Lines().back().Style, LineStyle::Bar);
            QCOMPARE(namesInFile().size(), 2);
        } else {
            QCOMPARE(ToastTexts(&info), QStringList{GetResString("GraphRes", toast)});
            QCOMPARE(info.CmbLineName->text(), typed);
        }
    }

    // Enter adds and then picks another colour, never the last palette entry.
    void enterPicksAnotherColour()
    {
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        const int last = int(info.colors().ColorsList.size()) - 1;
        for (int i = 0; i < 40; ++i) {
            // The names "0" to "39" all differ, so none of the forty adds is refused as a
            // duplicate.
            info.CmbLineName->setText(QString::number(i));
            QTest::keyClick(info.CmbLineName, Qt::Key_Return);
            QVERIFY(info.SelectedColorIndex() >= 0 && info.SelectedColorIndex() < last);
        }
        QCOMPARE(g.GraphLinesCount(), 40);
    }

    void deleteSelected()
    {
        writeRecords({rec("a", "1", "Line", "#FFFF0000"), rec("b", "1", "Line", "#FFFF0000"),
                      rec("c", "1", "Line", "#FFFF0000"), rec("d", "1", "Line", "#FFFF0000")});
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        info.BtnEdit->setChecked(true);
        QCOMPARE(info.LvwLines->selectionMode(), QAbstractItemView::MultiSelection);
        info.LvwLines->item(0)->setSelected(true);
        info.LvwLines->item(2)->setSelected(true);
        // Rows 0 and 2 are "a" and "c". Deleting by row number from the top would move "c" to row
        // 1 after the first removal and then take "d", so "b" and "d" remaining shows that both
        // removals hit the right lines.
        QTest::mouseClick(info.BtnLineDelete, Qt::LeftButton);
        QCOMPARE(graphNames(g), (QStringList{"b", "d"}));
        QCOMPARE(namesInFile(), (QStringList{"b", "d"}));
        QVERIFY(!info.BtnEdit->isChecked());
        QCOMPARE(info.LvwLines->selectionMode(), QAbstractItemView::SingleSelection);
        // Nothing selected: nothing changes, the button still resets.
        info.BtnEdit->setChecked(true);
        QTest::mouseClick(info.BtnLineDelete, Qt::LeftButton);
        QCOMPARE(namesInFile(), (QStringList{"b", "d"}));
        QVERIFY(!info.BtnEdit->isChecked());
    }

    // Added lines stay in the order the list shows, in the file and after a restart.
    void listOrderSurvivesRestart()
    {
        {
            // The inner block is the first session. Its control and chart are gone before the
            // second pair is built, so the second pair can get the lines from the file alone.
            Graph g;
            UserControls::LineInfo info;
            info.SetGraph(&g);
            for (const char *n : {"a", "b", "c", "d"}) {
                info.CmbLineName->setText(n);
                QTest::keyClick(info.CmbLineName, Qt::Key_Return);
            }
            info.LvwLines->item(1)->setSelected(true);
            QTest::mouseClick(info.BtnLineDelete, Qt::LeftButton);
            QCOMPARE(listNames(info), (QStringList{"a", "c", "d"}));
            QCOMPARE(namesInFile(), (QStringList{"a", "c", "d"}));
        }
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        QCOMPARE(listNames(info), (QStringList{"a", "c", "d"}));
        QCOMPARE(graphNames(g), (QStringList{"a", "c", "d"}));
        QCOMPARE(info.LvwLines->item(0)->text().section(' ', 0, 0), QString("a"));
    }

    // A file we may not write: its lines show, each edit that cannot be saved says
    // so, and a restart finds the file as it was.
    void readOnlyFileShowsLinesAndSaysSo()
    {
        writeRecords({rec("x", "1", "Line", "#FFFF0000"), rec("y", "2", "dot", "#FF0000FF")});
        if (!RestrictFile(filePath(), QFile::ReadOwner))
            QSKIP("cannot make the file read-only here");
        const QString message = LineJsonConfig(QStringLiteral("GraphLineConfig.json")).SaveFailedMessage();
        {
            Graph g;
            UserControls::LineInfo info;
            info.SetGraph(&g);
            QCOMPARE(graphNames(g), (QStringList{"x", "y"}));
            QCOMPARE(info.LvwLines->count(), 2);
            info.CmbLineName->setText("z");
            QTest::mouseClick(info.BtnLineAdd, Qt::LeftButton);
            QCOMPARE(ToastTexts(&info), QStringList{message});
            // The chart takes the edit although the save failed. The toasts add up, so the delete
            // below brings the count to 2.
            QCOMPARE(graphNames(g), (QStringList{"x", "y", "z"}));
            info.LvwLines->item(0)->setSelected(true);
            QTest::mouseClick(info.BtnLineDelete, Qt::LeftButton);
            QCOMPARE(graphNames(g), (QStringList{"y", "z"}));
            QCOMPARE(ToastTexts(&info).size(), 2);
        }
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        QCOMPARE(graphNames(g), (QStringList{"x", "y"}));
    }

    // The chart's settings panel writes the same file: its lines survive our edits.
    void keepsOtherWritersLines()
    {
        Graph g;
        UserControls::LineInfo info;
        info.SetGraph(&g);
        // This writer saves after the control has loaded, so the control has not read "panel". An
        // add that wrote back just the lines it had loaded would drop that record; the file must
        // end up with both names.
        LineInfoToJson other(QStringLiteral("GraphLineConfig.json"));
        other.Init();
        QVERIFY(other.SaveAdded(WaveInfo{"panel", "1.0", "Line", "#FFFFFF00", "YT"}));
        info.CmbLineName->setText("mine");
        QTest::mouseClick(info.BtnLineAdd, Qt::LeftButton);
        QVERIFY(namesInFile().contains("panel"));
        QVERIFY(namesInFile().contains("mine"));
    }
};

// Creates the application object the widgets need and runs the slots. The .moc include follows
// because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestLineInfo)
#include "tst_lineinfo.moc"
