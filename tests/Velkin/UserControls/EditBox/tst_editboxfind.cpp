// Find and replace, bookmarks and page flipping of the text view.
#include "EditBoxWait.h"
#include "FakeMeasurer.h"
#include "Velkin/UserControls/EditBox/Cursor.h"
#include "Velkin/UserControls/EditBox/EditBox.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace {
QString textOf(EditBox &box)
{
    return await(box.GetTextAsync());
}

// The append is waited for before the caret is set, because the caret index must fall inside text
// that has already been laid in. With the default caret of 0, searches start at the front of the
// text.
std::unique_ptr<EditBox> makeBox(const QString &text, int caret = 0, int height = 300)
{
    auto box = std::make_unique<EditBox>(std::make_shared<FakeMeasurer>());
    box->resize(420, height);
    box->show();
    box->AppendAsync(text);
    waitIdle(*box);
    box->Text.SetEditingCursorIndex(caret);
    box->Text.SetSelectRange(caret);
    return box;
}

// Every line ends with a break, so text added behind the result starts a line of its own: after
// numberedLines(200) the next characters stand on line index 200.
QString numberedLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString("line %1\n").arg(i);
    return text;
}
} // namespace

class TestEditBoxFind : public QObject
{
    Q_OBJECT
private slots:
    void find_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<int>>("starts"); // selection start after each search; -1: not found
        // In "abcabc" the matches start at 1 and 4. The third search starts at the end of the text
        // and wraps round to 1.
        QTest::newRow("down with wrap") << 0 << true << "bc" << QList<int>{1, 4, 1};
        QTest::newRow("up with wrap") << 6 << false << "ab" << QList<int>{3, 0, 3};
        // From caret 3 no room is left for six characters, so the first search already has to
        // wrap. The second finds the same, only occurrence again.
        QTest::newRow("whole text") << 3 << true << "abcabc" << QList<int>{0, 0};
        QTest::newRow("case-sensitive") << 0 << true << "A" << QList<int>{-1};
        QTest::newRow("longer than the text") << 0 << true << "abcabca" << QList<int>{-1};
        // An empty search text counts as not found instead of matching at the caret with zero
        // length.
        QTest::newRow("empty search text") << 0 << true << "" << QList<int>{-1};
        QTest::newRow("a line break never matches CR LF") << 0 << true << "c\r\na" << QList<int>{-1};
    }
    void find()
    {
        QFETCH(int, caret);
        QFETCH(bool, down);
        QFETCH(QString, source);
        QFETCH(QList<int>, starts);
        auto box = makeBox("abcabc", caret);
        for (int start : starts) {
            // Selection and caret are saved anew for each search, since a failed one must leave
            // both exactly as they were.
            const TextRange before = box->Text.SelectRange;
            const int caretBefore = box->Text.EditingCursorIndex();
            const bool found = await(box->FindOrReplaceAsync(true, false, down, source, QString()));
            QCOMPARE(found, start >= 0);
            if (start < 0) {
                QCOMPARE(box->Text.SelectRange, before);
                QCOMPARE(box->Text.EditingCursorIndex(), caretBefore);
                continue;
            }
            const int end = start + int(source.size());
            QCOMPARE(box->Text.SelectRange, (TextRange{start, end}));
            QVERIFY(box->Text.IsSelect);
            // The caret ends on the far side of the match in the search direction, so the next
            // search goes on beyond it. Upwards from 6, "ab" is found at 3 to 5, the caret goes to
            // 3, and the next search finds 0 to 2.
            QCOMPARE(box->Text.EditingCursorIndex(), down ? end : start);
        }
    }

    void findScrollsToTheMatch()
    {
        auto box = makeBox(numberedLines(200) + "needle", 0);
        QVERIFY(await(box->FindOrReplaceAsync(true, false, true, "needle", QString())));
        QCOMPARE(box->Text.EditingLineIndex, 200);
        // Scrolling down brings the match in as the last visible line. The upward jump below shows
        // it as the first one, so the view moves no further than it needs to.
        QCOMPARE(box->ShowLastLine(), 200);
        QVERIFY(await(box->FindOrReplaceAsync(true, false, true, "line 3", QString())));
        QCOMPARE(box->ShowFristLine(), 3);
    }

    void replace()
    {
        auto box = makeBox("abcabc", 0);
        // Replace mode changes text only when the current selection already equals the search
        // text, so the first occurrence is selected by hand.
        box->Text.SelectRange = {0, 3};
        box->Text.IsSelect = true;
        QVERIFY(await(box->FindOrReplaceAsync(false, false, true, "abc", "x")));
        QCOMPARE(textOf(*box), QString("xabc"));
        // "abc" at 0 to 3 became "x", which moves the second "abc" from 3 to 1.
        QCOMPARE(box->Text.SelectRange, (TextRange{1, 4})); // the next occurrence
        QCOMPARE(int(box->RevocationList.size()), 1);
        QVERIFY(await(box->FindOrReplaceAsync(false, false, true, "abc", "x")));
        QCOMPARE(textOf(*box), QString("xx"));
        // A replacement was made, though no occurrence is left.
        QVERIFY(!box->Text.IsSelect || box->Text.SelectRange.IsEmpty());
        // Nothing selected that matches: replace mode only searches.
        QVERIFY(!await(box->FindOrReplaceAsync(false, false, true, "abc", "x")));
        QCOMPARE(textOf(*box), QString("xx"));
        // Two replacements were made, so two undo steps lead from "xx" over "xabc" back to the
        // start. The third call replaced nothing and needs no step.
        box->EditAction("Revocation");
        box->EditAction("Revocation");
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("abcabc"));
    }

    void replaceHoldingTheSearchTextMovesOn()
    {
        auto box = makeBox("ab ab", 0);
        box->Text.SelectRange = {0, 2};
        box->Text.IsSelect = true;
        QVERIFY(await(box->FindOrReplaceAsync(false, false, true, "ab", "abab")));
        QCOMPARE(textOf(*box), QString("abab ab"));
        // The replacement fills 0 to 4 and the search goes on from there. Resuming at 2 would
        // select the "ab" just inserted and repeated replacing would never get past it.
        QCOMPARE(box->Text.SelectRange, (TextRange{5, 7})); // not the inserted "ab"
    }

    void cancelledRequestsNeverRun()
    {
        auto box = makeBox("abcabc", 0);
        Cmd::FindOrReplace find;
        find.Source = "bc";
        // The flag is set before the command is queued, so the outcome doesn't depend on how fast
        // the queue is worked off.
        find.Result->Cancelled = true;
        box->cmd.SetCmd(find);
        Cmd::BookmarkJump jump;
        jump.Text = "zzz";
        jump.Result->Cancelled = true;
        box->cmd.SetCmd(jump);
        waitIdle(*box);
        // "bc" does occur in the text, so the missing selection can't be put down to a search
        // without a match.
        QVERIFY(!box->Text.IsSelect);
        QVERIFY(!find.Result->Done);
        QVERIFY(!jump.Result->Jumped);
    }

    void bookmarkSurvivesATrim()
    {
        auto box = makeBox(numberedLines(60), 0);
        box->verticalScrollBar()->setValue(15 * 20);
        const auto [index, text] = await(box->GetBookmarkAsync());
        QCOMPARE(index, int(box->Text.LineAt(15).Start));
        QVERIFY(text.startsWith("line 15\r\nline 16\r\n"));
        QCOMPARE(text.size(), 80 + text.count("\r\n"));

        box->verticalScrollBar()->setValue(0);
        QVERIFY(await(box->BookmarkJumpAsync(index, text)));
        QCOMPARE(box->ShowFristLine(), 15);

        // Trimmed from the front: the index now points elsewhere, the text is found.
        box->SetMaxLines(50);
        box->AppendAsync("tail\n");
        waitIdle(*box);
        QVERIFY(box->Text.LinesLength() <= 51);
        // Proves that the saved index is stale, as otherwise the next jump could succeed without
        // searching. The stored text has single "\n" breaks, so the bookmark is converted first,
        // on a copy because replace() changes the string in place.
        QVERIFY(!box->Text.MatchesAt(index, box->Text.StringToListCharType(QString(text).replace("\r\n", "\n"))));
        box->verticalScrollBar()->setValue(0);
        QVERIFY(await(box->BookmarkJumpAsync(index, text)));
        // Line numbers shifted with the trim, so the top line is checked by its content instead of
        // by index 15.
        const LineType top = box->Text.LineAt(box->ShowFristLine());
        QCOMPARE(box->Text.GetTextStr({int(top.Start), int(top.End())}), QString("line 15\r\n"));

        // A bookmark whose text is gone reports false and leaves the view alone.
        const double offset = box->VerticalOffset();
        QVERIFY(!await(box->BookmarkJumpAsync(index, "no such text")));
        QCOMPARE(box->VerticalOffset(), offset);
        // Past the end of the text: searched, not read out of bounds.
        QVERIFY(await(box->BookmarkJumpAsync(box->TextLength() - 2, "line 30")));
    }

    void flipPage()
    {
        // 20 lines fit: viewport 412 - 12 padding = 400 pixels.
        auto box = makeBox(numberedLines(100), 0, 416);
        QCOMPARE(box->Text.ShowLines(), 20);
        box->verticalScrollBar()->setValue(20 * 20);
        QCOMPARE(box->ShowFristLine(), 20);
        QCOMPARE(box->ShowLastLine(), 39);
        // A flip moves by the full 20 visible lines: the top goes from 20 to 40, then 60, and back
        // to 40.
        box->FlipPage(FilpType::Down);
        waitIdle(*box);
        QCOMPARE(box->ShowFristLine(), 40);
        box->FlipPage(FilpType::Down);
        waitIdle(*box);
        QCOMPARE(box->ShowFristLine(), 60);
        box->FlipPage(FilpType::Up);
        waitIdle(*box);
        QCOMPARE(box->ShowFristLine(), 40);
        // The top is 100 pixels down, and a page of 400 would lead to -300.
        box->verticalScrollBar()->setValue(5 * 20);
        box->FlipPage(FilpType::Up);
        waitIdle(*box);
        QCOMPARE(box->VerticalOffset(), 0.0); // clamped at the top
    }

    void pageKeys()
    {
        auto box = makeBox(numberedLines(100), 2, 416);
        box->activateWindow();
        box->setFocus();
        // Focus may arrive only after some event processing, and the key clicks below depend on
        // it.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box.get(), Qt::Key_PageDown);
        waitIdle(*box);
        // The key moves by 19 lines, one less than the 20 visible, so one line stays in sight.
        // FlipPage moves by the full 20.
        QCOMPARE(box->Text.EditingLineIndex, 19);
        // The caret keeps its column, 2, on the new line.
        QCOMPARE(box->Text.EditingCursorIndex(), int(box->Text.LineAt(19).Start) + 2);
        QCOMPARE(box->VerticalOffset(), 19 * 20.0);
        QTest::keyClick(box.get(), Qt::Key_PageUp);
        waitIdle(*box);
        QCOMPARE(box->Text.EditingLineIndex, 0);
        QCOMPARE(box->VerticalOffset(), 0.0);
    }

    void caretHandleControl()
    {
        Cursor c;
        c.resize(40, 60);
        c.show();
        QCOMPARE(c.VisualState(), QString("Normal"));
        c.SetText(42);
        // A value that isn't a string gives an empty caption; 42 is not turned into text.
        QCOMPARE(c.Caption(), QString());
        c.SetText(QString("A"));
        QCOMPARE(c.Caption(), QString("A"));
        QFrame *grip = c.Boarder3();
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(3, 4));
        QVERIFY(c.IsPressed());
        QCOMPARE(c.PressenPoint(), QPointF(3, 4));
        QEvent leave(QEvent::Leave);
        // Neither the leave event nor the release ends the pressed state. Only ToNormal() does,
        // after which a further leave changes nothing.
        QApplication::sendEvent(grip, &leave);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(3, 4));
        QCOMPARE(c.VisualState(), QString("PointerOver")); // held until the owner ends it
        QVERIFY(c.IsPressed());
        // A second press without ToNormal() in between still takes over the new press point.
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(7, 2));
        QCOMPARE(c.PressenPoint(), QPointF(7, 2));
        c.ToNormal();
        QCOMPARE(c.VisualState(), QString("Normal"));
        QVERIFY(!c.IsPressed());
        QApplication::sendEvent(grip, &leave);
        QCOMPARE(c.VisualState(), QString("Normal"));
    }
};

QTEST_MAIN(TestEditBoxFind)
#include "tst_editboxfind.moc"
