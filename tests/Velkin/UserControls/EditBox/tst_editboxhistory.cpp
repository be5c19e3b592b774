// Undo and redo of replacements on both views: every road that replaces a range
// (typing over a selection, paste, find-replace, the input method) records what
// it removed, wherever the range lies and whatever length replaces it.
#include "EditBoxWait.h"
#include "FakeMeasurer.h"
#include "Velkin/UserControls/EditBox/EditBoxVirtual.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace {
// The text with "\n" line breaks (the view hands out "\r\n").
QString textOf(EditBox &box)
{
    return await(box.GetTextAsync()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::unique_ptr<EditBox> makeBox(bool isVirtual, const QString &text)
{
    auto measurer = std::make_shared<FakeMeasurer>();
    // Both kinds are held as the base type, so each row drives the plain and the virtual view
    // through the same calls.
    std::unique_ptr<EditBox> box = isVirtual ? std::make_unique<EditBoxVirtual>(measurer)
                                             : std::make_unique<EditBox>(measurer);
    box->resize(420, 300);
    box->show();
    box->activateWindow();
    box->setFocus();
    box->AppendAsync(text);
    waitIdle(*box);
    return box;
}

// Sets the selection state field by field, so the parts must be kept in step here: the caret goes
// to the end and its line is looked up from that index. Expects start <= end within text that has
// been loaded.
void select(EditBox &box, int start, int end)
{
    box.Text.SelectStartPosition = start;
    box.Text.SelectRange = {start, end};
    box.Text.IsSelect = true;
    box.Text.SetEditingCursorIndex(end);
    box.Text.EditingLineIndex = box.Text.FindLine(end);
}

// Queues the same step, undo or redo, once per record and waits only after the last, so the steps
// also have to work back to back.
void undoAll(EditBox &box, int records, CmdArgs step)
{
    for (int i = 0; i < records; ++i)
        box.cmd.SetCmd(step);
    waitIdle(box);
}
} // namespace

class TestEditBoxHistory : public QObject
{
    Q_OBJECT
private slots:
    // Typing and paste rows send key events to the box. When this check fails, Qt Test skips the
    // rows instead of failing them one by one.
    void initTestCase() { QVERIFY(makeBox(false, "x")->hasFocus()); }

    void replacementUndoRedoUndo_data()
    {
        QTest::addColumn<bool>("isVirtual");
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("replacement");

        const QString text = QStringLiteral("ab\ncdef");
        // The break is at index 2, so the middle range removes "\nc" and joins the two lines. The
        // end range removes "ef" and reaches the end of the text at 7.
        const QList<std::pair<const char *, std::pair<int, int>>> ranges{
            {"start", {0, 2}}, {"middle", {2, 4}}, {"end", {5, 7}}};
        // Each range is two characters long, and the replacements have one, two, four and none.
        const QList<std::pair<const char *, QString>> replacements{
            {"shorter", "X"}, {"equal", "XY"}, {"longer", "XYZW"}, {"empty", ""}};
        // Typing and paste cannot replace by nothing.
        const QStringList roads{"typed", "paste", "replace", "ime over selection", "ime before caret"};
        for (bool isVirtual : {false, true}) {
            for (const QString &road : roads) {
                for (const auto &[where, range] : ranges) {
                    for (const auto &[length, replacement] : replacements) {
                        if (replacement.isEmpty() && (road == "typed" || road == "paste" || road == "ime over selection"))
                            continue;
                        QTest::addRow("%s %s %s %s", isVirtual ? "virtual" : "plain", qPrintable(road), where, length)
                            << isVirtual << road << range.first << range.second << replacement;
                    }
                }
            }
        }
    }
    void replacementUndoRedoUndo()
    {
        QFETCH(bool, isVirtual);
        QFETCH(QString, road);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, replacement);
        const QString original = QStringLiteral("ab\ncdef");
        // For the range 2 to 4 and "X" this gives "ab" + "X" + "def", that is "abXdef".
        const QString edited = original.left(start) + replacement + original.mid(end);
        auto box = makeBox(isVirtual, original);
        QCOMPARE(textOf(*box), original);

        if (road == "typed") {
            select(*box, start, end);
            // The first letter replaces the selection and the others are inserted behind it.
            QTest::keyClicks(box.get(), replacement);
        } else if (road == "paste") {
            QApplication::clipboard()->setText(replacement);
            select(*box, start, end);
            QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        } else if (road == "replace") {
            select(*box, start, end);
            // The selection equals the search text, so this call replaces at once instead of only
            // searching.
            QVERIFY(await(box->FindOrReplaceAsync(false, false, true, original.mid(start, end - start), replacement)));
        } else if (road == "ime over selection") {
            select(*box, start, end);
            QInputMethodEvent commit;
            commit.setCommitString(replacement);
            QApplication::sendEvent(box.get(), &commit);
        } else {
            box->Text.SetEditingCursorIndex(end);
            box->Text.SetSelectRange(end);
            QInputMethodEvent commit;
            // Qt counts the replaced range from the caret, which stands at the end: for 2 to 4 it
            // starts at -2 and is 2 long. Nothing is selected on this road.
            commit.setCommitString(replacement, start - end, end - start);
            QApplication::sendEvent(box.get(), &commit);
        }
        waitIdle(*box);
        QCOMPARE(textOf(*box), edited);
        // Typed letters are one record each; every other road is one record.
        const int records = int(box->RevocationList.size());
        // "XYZW" typed gives four records, pasted it gives one.
        QCOMPARE(records, road == "typed" ? int(replacement.size()) : 1);

        undoAll(*box, records, Cmd::Revocation{});
        QCOMPARE(textOf(*box), original);
        undoAll(*box, records, Cmd::Recovery{});
        QCOMPARE(textOf(*box), edited);
        // Undoing again checks the records that the redo left behind, not just those of the first
        // edit.
        undoAll(*box, records, Cmd::Revocation{});
        QCOMPARE(textOf(*box), original);
        QVERIFY(!box->IsCanRevocation());
        // The lines kept up to date through all the edits must equal a layout computed from
        // scratch, so a stale start or length shows up even when the text is right.
        const std::vector<LineType> fresh = TextServices::RunFullLayout(box->Text.PrepareFullLayout());
        // The counts are compared first, because a mismatch ends the test before the loop could
        // index past the end of the fresh lines.
        QCOMPARE(box->Text.LinesLength(), int(fresh.size()));
        for (int l = 0; l < box->Text.LinesLength(); ++l)
            QCOMPARE(box->Text.LineAt(l), fresh[std::size_t(l)]);
    }
};

QTEST_MAIN(TestEditBoxHistory)
#include "tst_editboxhistory.moc"
