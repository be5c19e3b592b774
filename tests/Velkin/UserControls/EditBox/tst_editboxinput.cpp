// Editing the text view: the key table, typing and input methods, undo and redo,
// clipboard and context menu, mouse and touch selection.
#include "FakeMeasurer.h"
#include "Velkin/UserControls/EditBox/EditBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

namespace {
// The macro polls while running the event loop. On timeout it records the failure and returns from
// this helper alone, so the calling test goes on to its next line.
void waitIdle(EditBox &box)
{
    QTRY_VERIFY_WITH_TIMEOUT(box.IsIdle(), 10000);
}

// Waits by spinning the event loop instead of blocking in result(), so work that needs this thread
// can still finish. The timeout macros need a void function, so a stuck future gives a marker
// string that makes the caller's comparison fail with readable output.
QString textOf(EditBox &box)
{
    QFuture<QString> f = box.GetTextAsync();
    QElapsedTimer t;
    t.start();
    while (!f.isFinished() && t.elapsed() < 10000)
        QTest::qWait(2);
    return f.isFinished() ? f.result() : QStringLiteral("<timeout>");
}

// A shown, focused view over a 10-pixel-per-character measurer (line height 20).
std::unique_ptr<EditBox> makeBox(const QString &text = QString(), int caret = 0)
{
    auto box = std::make_unique<EditBox>(std::make_shared<FakeMeasurer>());
    box->resize(420, 300);
    box->show();
    box->activateWindow();
    box->setFocus();
    if (!text.isEmpty())
        box->AppendAsync(text);
    // The append must have finished before the caret is placed; otherwise FindLine would search
    // lines that do not hold the text yet.
    waitIdle(*box);
    box->Text.SetEditingCursorIndex(caret);
    // Caret, selection and line index are separate pieces of state and must agree, so all three
    // are set: an empty selection at the caret, and the line that contains it.
    box->Text.SetSelectRange(caret);
    box->Text.EditingLineIndex = box->Text.FindLine(caret);
    return box;
}

// "S-Left C-Z Backspace x": S- Shift, C- Control; a single other character is typed.
void press(EditBox &box, const QString &keys)
{
    static const QHash<QString, Qt::Key> names{
        {"Left", Qt::Key_Left},       {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},       {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
        {"PageUp", Qt::Key_PageUp},   {"PageDown", Qt::Key_PageDown}, {"Backspace", Qt::Key_Backspace},
        {"Delete", Qt::Key_Delete},   {"Enter", Qt::Key_Return},  {"Tab", Qt::Key_Tab},
        {"A", Qt::Key_A},             {"C", Qt::Key_C},           {"V", Qt::Key_V},
        {"X", Qt::Key_X},             {"Z", Qt::Key_Z}};
    // An empty key string yields no parts, so a data row may pass "" to mean no key at all.
    for (QString k : keys.split(' ', Qt::SkipEmptyParts)) {
        Qt::KeyboardModifiers mods;
        if (k.startsWith("S-")) {
            mods |= Qt::ShiftModifier;
            // One prefix is removed per key, since the second test is an else branch; "S-C-Z"
            // would keep its "C-" and be typed as characters.
            k = k.mid(2);
        } else if (k.startsWith("C-")) {
            mods |= Qt::ControlModifier;
            k = k.mid(2);
        }
        // A one-letter name counts as a key just when it has a modifier. "C-Z" sends Control+Z,
        // while a bare "Z" fails the test and is typed as a capital letter. Longer names such as
        // "Left" match with or without a modifier.
        if (names.contains(k) && (k.size() > 1 || mods))
            QTest::keyClick(&box, names.value(k), mods);
        else
            QTest::keyClicks(&box, k);
        // Each key is fully handled before the next one is sent, so a sequence behaves like slow
        // typing. Tests about queue order call box.cmd directly instead.
        waitIdle(box);
    }
}

// Gives a viewport point just inside a character cell: 2 pixels right of its left edge, so the hit
// falls on that column, and 5 below the line's top. pointOf(2, 1) is (32, 31). The offset is the
// vertical scroll position to subtract.
QPoint pointOf(int column, int line, double offset = 0)
{
    // Padding 10 left and 6 top, 10 pixels per character, 20 per line.
    return QPoint(10 + column * 10 + 2, int(6 + line * 20 + 5 - offset));
}

// Delivers the event synchronously, so the caller can check the model on the next line. For a
// move, the button argument is NoButton and the held buttons go in the second one, as Qt reports
// real moves.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

QStringList visibleItems(QMenu *menu)
{
    // Object names are collected instead of captions, because captions can be changed through
    // RightItem().
    QStringList out;
    for (QAction *a : menu->actions())
        if (a->isVisible())
            out << a->objectName();
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, once per row when a slot with the same name plus
// "_data" exists. Tests build their own boxes, but the system clipboard and the touch device
// outlive a single test, so a test that depends on clipboard content sets it first.
class TestEditBoxInput : public QObject
{
    Q_OBJECT
    std::unique_ptr<QPointingDevice> m_touch;
    // Created on first use and then reused by the touch tests. The pointer returned stays owned by
    // m_touch, so callers must not delete it.
    QPointingDevice *touchDevice()
    {
        if (!m_touch)
            m_touch.reset(QTest::createTouchDevice());
        return m_touch.get();
    }

private slots:
    // Qt Test calls this slot first and skips the other tests if it fails. Most keyboard checks
    // are meaningless when the platform does not give the window focus, so this stops the run
    // early with one clear failure.
    void initTestCase() { QVERIFY(makeBox()->hasFocus()); }

    void navigation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("expectedCaret");
        // With nothing selected, both selection ends are expected to equal the caret instead of
        // some "none" value.
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        QTest::addColumn<bool>("isSelect");
        QTest::newRow("shift left from 5") << "hello world" << 5 << "S-Left" << 4 << 4 << 5 << true;
        // IsSelect is not the same as a non-empty range: shrinking the selection back to 5..5
        // leaves the flag set. Code that needs selected text must look at the range too.
        QTest::newRow("and back keeps the flag") << "hello world" << 5 << "S-Left S-Right" << 5 << 5 << 5 << true;
        QTest::newRow("shift right twice") << "hello world" << 1 << "S-Right S-Right" << 3 << 1 << 3 << true;
        // An arrow without Shift collapses the selection to its edge and moves no further: 1..3
        // becomes 1, not 0 and not 2.
        QTest::newRow("left collapses to start") << "hello world" << 1 << "S-Right S-Right Left" << 1 << 1 << 1 << false;
        QTest::newRow("right collapses to end") << "hello world" << 1 << "S-Right S-Right Right" << 3 << 3 << 3 << false;
        QTest::newRow("shift down") << "hello\nworld" << 2 << "S-Down" << 8 << 2 << 8 << true;
        QTest::newRow("shift down then up") << "hello\nworld" << 2 << "S-Down S-Up" << 2 << 2 << 2 << true;
        QTest::newRow("shift up then down") << "hello\nworld" << 8 << "S-Up S-Down" << 8 << 8 << 8 << true;
        // The break sits at 2, and End stops in front of it; 3 would already be the start of the
        // next line.
        QTest::newRow("end before a line break") << "ab\ncd" << 0 << "End" << 2 << 2 << 2 << false;
        QTest::newRow("end of the last line") << "ab\ncd" << 3 << "End" << 5 << 5 << 5 << false;
        QTest::newRow("home") << "ab\ncd" << 4 << "Home" << 3 << 3 << 3 << false;
        QTest::newRow("up on line 0") << "hello\nworld" << 3 << "Up" << 3 << 3 << 3 << false;
        QTest::newRow("down keeps the column") << "hello\nworld" << 3 << "Down" << 9 << 9 << 9 << false;
        QTest::newRow("down onto a short line") << "hello\nab" << 4 << "Down" << 7 << 7 << 7 << false;
        // The position after a final break is a line of its own, so the caret can reach 3, the
        // length of the text.
        QTest::newRow("down reaches a final empty line") << "ab\n" << 1 << "Down" << 3 << 3 << 3 << false;
        QTest::newRow("left at 0 stays") << "ab" << 0 << "Left" << 0 << 0 << 0 << false;
        QTest::newRow("right at the end stays") << "ab" << 2 << "Right" << 2 << 2 << 2 << false;
        // Select all leaves the caret at 1 while the range becomes 0..3, so the caret need not sit
        // at either end of a selection.
        QTest::newRow("ctrl a") << "abc" << 1 << "C-A" << 1 << 0 << 3 << true;
    }
    void navigation()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        auto box = makeBox(text, caret);
        press(*box, keys);
        QTEST(box->Text.EditingCursorIndex(), "expectedCaret");
        QTEST(box->Text.SelectRangeStart(), "selStart");
        QTEST(box->Text.SelectRangeEnd(), "selEnd");
        QTEST(box->Text.IsSelect, "isSelect");
        // The text is read back with "\r\n" for each break, although the caret counts a break as
        // one position; hence the conversion before comparing.
        QCOMPARE(textOf(*box), QString(text).replace("\n", "\r\n")); // navigation never edits
    }

    void editing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        // The expected number of undo records. A key that changes nothing, such as Backspace at 0,
        // must add none, or a later undo would appear to do nothing.
        QTest::addColumn<int>("records");
        QTest::newRow("backspace") << "abc" << 2 << "Backspace" << "ac" << 1 << 1;
        QTest::newRow("backspace at 0") << "abc" << 0 << "Backspace" << "abc" << 0 << 0;
        QTest::newRow("delete") << "abc" << 1 << "Delete" << "ac" << 1 << 1;
        QTest::newRow("delete at the end") << "abc" << 3 << "Delete" << "abc" << 3 << 0;
        // The caret moves from 1 to 2 although the returned text gains two characters, because the
        // break is a single position in the view.
        QTest::newRow("enter") << "abc" << 1 << "Enter" << "a\r\nbc" << 2 << 1;
        // Tab inserts one ideographic space, U+3000, and no tab character, so the caret advances
        // by one.
        QTest::newRow("tab") << "ab" << 1 << "Tab" << QString("a") + QChar(0x3000) + "b" << 2 << 1;
        // Letters typed one after another are not merged: two characters give two records.
        QTest::newRow("typed letters") << "ab" << 2 << "x y" << "abxy" << 4 << 2;
        // Removing the selected "he" and inserting "Z" count as one edit, so a single undo brings
        // back both.
        QTest::newRow("typing replaces the selection") << "hello" << 0 << "S-Right S-Right Z" << "Zllo" << 1 << 1;
        QTest::newRow("backspace removes the selection") << "hello" << 1 << "S-Right S-Right Backspace" << "hlo" << 1 << 1;
        // Ctrl+X is bound to redo. With an empty history it does nothing, so the text stays, no
        // record appears and the caret remains where Shift+Right put it.
        QTest::newRow("ctrl x redoes, not cuts") << "hello" << 0 << "S-Right C-X" << "hello" << 1 << 0;
    }
    void editing()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        auto box = makeBox(text, caret);
        press(*box, keys);
        QTEST(textOf(*box), "expected");
        QTEST(box->Text.EditingCursorIndex(), "expectedCaret");
        // QTEST reads the column as the type of its first argument, so the unsigned size has to be
        // cast to match the int column.
        QTEST(int(box->RevocationList.size()), "records");
    }

    void keysNeedFocusAndAWritableView()
    {
        auto box = makeBox("abc", 3);
        QApplication::clipboard()->setText("zz");
        box->SetIsReadOnly(true);
        // Covers each way of editing by key: deleting, inserting, pasting and undoing. The
        // clipboard is filled above so that a paste which got through would show up as "zz".
        press(*box, "Backspace Delete Enter Tab q C-V C-Z");
        QCOMPARE(textOf(*box), QString("abc"));
        QVERIFY(box->RevocationList.empty());
        press(*box, "Left"); // navigation still works
        QCOMPARE(box->Text.EditingCursorIndex(), 2);

        box->SetIsReadOnly(false);
        box->clearFocus();
        QTRY_VERIFY(!box->hasFocus());
        // Keys of the window reach the queue, but the view acts only with focus.
        box->cmd.KeyDown(KeyType{Qt::Key_Backspace, {}, QString()});
        // Left is sent as well because it works in a read-only view but not without focus. Had
        // both keys acted, the text would be "ac" and the caret 0.
        box->cmd.KeyDown(KeyType{Qt::Key_Left, {}, QString()});
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("abc"));
        QCOMPARE(box->Text.EditingCursorIndex(), 2);
    }

    void keysActAfterQueuedCommands()
    {
        auto box = makeBox("abc", 3);
        // Queued before the key: the key must see the new caret.
        box->cmd.InsertText({3, 3}, "def", {6, 6});
        // Nothing waits between the two calls, so the key is queued while the insertion is
        // pending. Backspace must use caret 6 and remove "f"; the old caret 3 would remove "c" and
        // give "abdef".
        box->cmd.KeyDown(KeyType{Qt::Key_Backspace, {}, QString()});
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("abcde"));
    }

    void undoRedo()
    {
        auto box = makeBox();
        press(*box, "a b c");
        QCOMPARE(int(box->RevocationList.size()), 3);
        const QStringList afterUndo{"ab", "a", ""};
        // Undo walks back one typed letter at a time, newest first.
        for (const QString &expected : afterUndo) {
            press(*box, "C-Z");
            QCOMPARE(textOf(*box), expected);
        }
        press(*box, "C-Z"); // nothing left to undo
        QCOMPARE(textOf(*box), QString());
        QVERIFY(!box->IsCanRevocation());
        press(*box, "C-X");
        QCOMPARE(textOf(*box), QString("a"));
        press(*box, "C-X");
        QCOMPARE(textOf(*box), QString("ab"));
        QVERIFY(box->IsCanRecovery());
        // At this point "a" and "b" are redone and "c" is still waiting to be redone. A new edit
        // discards "c", which leaves three records: a, b and d.
        press(*box, "d");
        QCOMPARE(textOf(*box), QString("abd"));
        QVERIFY(!box->IsCanRecovery()); // the redo tail is gone
        QCOMPARE(int(box->RevocationList.size()), 3);
        // A redo with no tail must be harmless; it must not bring "c" back.
        press(*box, "C-X");
        QCOMPARE(textOf(*box), QString("abd"));
    }

    void undoOfReplacementsAndLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("edited");
        // Five Shift+Right presses select "hello", and the bare "X" is typed as a letter instead
        // of acting as redo.
        QTest::newRow("a word replaced by a letter") << "hello world" << "S-Right S-Right S-Right S-Right S-Right X"
                                                     << "X world";
        QTest::newRow("a line break removed") << "a\nb" << "C-A Delete" << "";
        // The emoji takes two UTF-16 units. The second Right must step over both and Backspace
        // must remove both, or half a surrogate pair would be left in the text.
        QTest::newRow("an emoji removed") << QString::fromUcs4(U"x😀y") << "Right Right Backspace" << "xy";
        QTest::newRow("a line break typed") << "ab" << "Right Enter" << "a\r\nb";
    }
    void undoOfReplacementsAndLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(QString, edited);
        auto box = makeBox(text, 0);
        // Read back from the view instead of reusing the input, since "\n" comes back as "\r\n".
        const QString original = textOf(*box);
        // Undo has to restore the line layout as well as the characters, so the line count is kept
        // for comparison.
        const int lines = box->Text.LinesLength();
        press(*box, keys);
        QCOMPARE(textOf(*box), edited);
        // The whole change must be one record, because the single undo below is expected to
        // restore everything.
        QCOMPARE(int(box->RevocationList.size()), 1);
        press(*box, "C-Z");
        QCOMPARE(textOf(*box), original);
        QCOMPARE(box->Text.LinesLength(), lines);
        press(*box, "C-X");
        QCOMPARE(textOf(*box), edited);
    }

    void historyKeepsTheNewest100()
    {
        auto box = makeBox();
        // One insertion more than the history keeps. The commands go straight to the queue, and
        // each becomes its own record.
        for (int i = 0; i < 101; ++i)
            box->cmd.SetCmd(Cmd::InsertImeText{QString(QChar('a' + i % 26)), 0, 0});
        waitIdle(*box);
        QCOMPARE(int(box->RevocationList.size()), 100);
        // There are 101 undo requests for 100 records, so the last one also checks that undoing
        // with an empty history is harmless. The record of the first "a" was dropped, so that
        // letter stays.
        for (int i = 0; i < 101; ++i)
            box->cmd.SetCmd(Cmd::Revocation{});
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("a")); // the first edit can no longer be undone
    }

    void inputMethod()
    {
        auto box = makeBox("ab", 2);
        QPalette pal = box->palette();
        // Red text makes the inverted colour cyan, which neither the text nor the white background
        // produces, so cyan pixels can be counted as the mark of a composition.
        pal.setColor(QPalette::Text, QColor(255, 0, 0));
        pal.setColor(QPalette::Base, Qt::white);
        box->setPalette(pal);
        QVERIFY(box->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(box->inputMethodQuery(Qt::ImEnabled).toBool());

        QInputMethodEvent commitX;
        commitX.setCommitString("x");
        QApplication::sendEvent(box.get(), &commitX);
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("abx"));
        QCOMPARE(int(box->RevocationList.size()), 1);

        // The composition shows on the inverted text colour until it is committed.
        auto inverted = [](QColor c) { return c.red() < 80 && c.green() > 200 && c.blue() > 200; };
        // Grabs the widget as drawn and counts the pixels that are close to cyan; the loose limits
        // leave room for blended glyph edges.
        auto countInverted = [&] {
            const QImage img = box->grab().toImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += inverted(QColor(img.pixel(x, y))) ? 1 : 0;
            return n;
        };
        // The zero baseline shows that nothing else in the view has this colour; without it the
        // later count would prove nothing.
        QCOMPARE(countInverted(), 0);
        QInputMethodEvent preedit(QString::fromUtf8("你好"), {});
        QApplication::sendEvent(box.get(), &preedit);
        waitIdle(*box);
        QVERIFY(box->Ime.IsInput);
        // Two characters of 10 by 20 pixels cover about 400 pixels, so over 100 are left even
        // after the glyphs take their share.
        QVERIFY(countInverted() > 100);
        QCOMPARE(textOf(*box), QString("abx")); // not in the text yet
        const QRect anchor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Left padding is 10, and the five characters of "abx" plus the composition take 50, so
        // the rectangle must start at 60 or beyond.
        QVERIFY2(anchor.x() >= 10 + 50, "the candidate window follows the end of the composition");

        // This event has no preedit string, so it ends the composition and inserts the final text
        // at the same time.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("你好"));
        QApplication::sendEvent(box.get(), &commit);
        waitIdle(*box);
        QVERIFY(!box->Ime.IsInput);
        QCOMPARE(countInverted(), 0);
        QCOMPARE(textOf(*box), QString::fromUtf8("abx你好"));
        QCOMPARE(box->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("abx你好"));
        QCOMPARE(box->inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
        // The two committed characters form one record, so one undo removes both and puts the
        // caret back behind "abx".
        press(*box, "C-Z");
        QCOMPARE(textOf(*box), QString("abx"));

        // An input method replacing text before the caret.
        QInputMethodEvent replace;
        // The start is relative to the caret: from 3, minus 2 with length 2 covers positions 1 to
        // 3, so "bx" is replaced and "aY" remains.
        replace.setCommitString("Y", -2, 2);
        QApplication::sendEvent(box.get(), &replace);
        waitIdle(*box);
        QCOMPARE(textOf(*box), QString("aY"));

        box->SetIsReadOnly(true);
        QVERIFY(!box->inputMethodQuery(Qt::ImEnabled).toBool());
        // Carries a preedit and a commit string together, so one event shows that a read-only view
        // ignores both.
        QInputMethodEvent ignored(QString("zz"), {});
        ignored.setCommitString("q");
        QApplication::sendEvent(box.get(), &ignored);
        waitIdle(*box);
        QVERIFY(!box->Ime.IsInput);
        QCOMPARE(textOf(*box), QString("aY"));
    }

    void randomEditsUndoAndRedoExactly()
    {
        // Mixed edits through keys, the input method and paste: undoing all of them
        // gives the original text back, redoing all gives the edited one, and the
        // incrementally kept lines always equal a fresh layout.
        auto box = makeBox(QString::fromUcs4(U"first line\nsecond 😀 line\r\nthird"), 5);
        box->resize(160, 300); // narrow: edits re-wrap lines
        waitIdle(*box);
        const QString original = textOf(*box);
        // Each step holds at most one editing key, mixed with movement so that edits hit line
        // starts, line ends, wrapped lines and selections.
        const QStringList steps{"x", "Backspace", "Delete", "Enter", "S-Left S-Left y", "Tab", "Down", "Up",
                                "Left", "Right", "End", "Home", "S-Down Delete", "C-V", "S-Right C-V"};
        // The pasted text has both a line break and a surrogate pair, the two cases where
        // positions and characters are easily miscounted.
        QApplication::clipboard()->setText(QString::fromUcs4(U"p\r\nq😀"));
        // A fixed seed gives the same sequence in each run, so a failure can be repeated. The
        // unsigned multiplication below wraps by definition, which the generator relies on.
        quint32 seed = 12345;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits choose the step because the low bits of this kind of generator repeat
            // after short cycles.
            press(*box, steps.at(int((seed >> 16) % quint32(steps.size()))));
            // Lays out the whole text from scratch after each step, so a wrong incremental update
            // is caught at the step that caused it.
            const std::vector<LineType> fresh = TextServices::RunFullLayout(box->Text.PrepareFullLayout());
            // The count is compared first; a mismatch ends the test before the loop could index
            // past the shorter list.
            QCOMPARE(box->Text.LinesLength(), int(fresh.size()));
            for (int l = 0; l < box->Text.LinesLength(); ++l)
                QCOMPARE(box->Text.LineAt(l), fresh[std::size_t(l)]);
        }
        const QString edited = textOf(*box);
        const int records = int(box->RevocationList.size());
        // Guards against a run that hardly edits and so proves little. With at most one edit per
        // step, 60 steps also stay below the 100 records kept, so undoing all of them can reach
        // the original text.
        QVERIFY(records > 10);
        for (int i = 0; i < records; ++i)
            box->cmd.SetCmd(Cmd::Revocation{});
        waitIdle(*box);
        QCOMPARE(textOf(*box), original);
        // Sends as many redos as there were undos; any record that undo and redo do not restore
        // exactly makes the final text differ.
        for (int i = 0; i < records; ++i)
            box->cmd.SetCmd(Cmd::Recovery{});
        waitIdle(*box);
        QCOMPARE(textOf(*box), edited);
    }

    void inputMethodMirrorStaysShort()
    {
        auto box = makeBox();
        for (int i = 0; i < 100; ++i) {
            QInputMethodEvent e;
            e.setCommitString("x");
            QApplication::sendEvent(box.get(), &e);
        }
        // No event loop has run since the first commit, so the queued insertions are still pending
        // while Ime.Text has already taken all 100 characters.
        QCOMPARE(box->Ime.Text.size(), 100); // nothing handled yet
        waitIdle(*box);
        // Handling the queue trims the mirror, which keeps it from growing with everything typed;
        // the exact remaining length is left open.
        QVERIFY(box->Ime.Text.size() < 100);
        QCOMPARE(box->TextLength(), 100); // the document keeps everything
    }

    void clipboard()
    {
        QClipboard *cb = QApplication::clipboard();
        auto box = makeBox("a\nb", 0);
        cb->setText("untouched");
        press(*box, "C-C"); // no selection: the clipboard stays
        QCOMPARE(cb->text(), QString("untouched"));
        press(*box, "C-A C-C");
        // The single break position is copied out as "\r\n", the same form in which the text is
        // read back.
        QCOMPARE(cb->text(), QString("a\r\nb"));

        box->SetLineBreakChars("\n");
        auto paste = makeBox("abc", 0);
        cb->setText("XY\r\nZ");
        // Shift+Right selects "a", so the paste replaces it. The caret ends at 4: X, Y, one break
        // and Z.
        press(*paste, "S-Right C-V");
        QCOMPARE(textOf(*paste), QString("XY\r\nZbc"));
        QCOMPARE(paste->Text.EditingCursorIndex(), 4);

        // An image with no text. The clipboard takes ownership of the object, so it is not deleted
        // here.
        auto *image = new QMimeData;
        image->setImageData(QImage(4, 4, QImage::Format_RGB32));
        cb->setMimeData(image);
        press(*paste, "S-Right C-V");
        QCOMPARE(textOf(*paste), QString("XY\r\nZbc"));
        // Pasting without text must be no edit at all: treating it as an empty string would delete
        // the selected "b" at 4..5.
        QCOMPARE(paste->Text.SelectRange, (TextRange{4, 5}));
    }

    void cutAndDeleteActions_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        // "-" is what the test puts on the clipboard beforehand, so rows expecting it state that
        // the action must leave the clipboard alone.
        QTest::addColumn<QString>("clip");
        // These strings are matched as they are spelled, and the menu items carry the same names
        // as object names; correcting the spelling in one place would break the link.
        QTest::newRow("cut") << false << "ShearItme" << "c" << "ab";
        // In a read-only view cutting still copies "ab" to the clipboard but removes nothing.
        QTest::newRow("cut on read-only only copies") << true << "Shear" << "abc" << "ab";
        QTest::newRow("delete") << false << "DeleteItme" << "c" << "-";
        QTest::newRow("delete on read-only") << true << "Delete" << "abc" << "-";
        QTest::newRow("paste on read-only") << true << "PasteItem" << "abc" << "-";
        QTest::newRow("unknown action") << false << "Frobnicate" << "abc" << "-";
    }
    void cutAndDeleteActions()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, action);
        QApplication::clipboard()->setText("-");
        auto box = makeBox("abc", 0);
        press(*box, "S-Right S-Right");
        box->SetIsReadOnly(readOnly);
        box->EditAction(action);
        waitIdle(*box);
        QTEST(textOf(*box), "expected");
        QTEST(QApplication::clipboard()->text(), "clip");
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("enabled");
        // Listed in menu order, which the comparisons depend on because they compare whole lists.
        const QStringList all{"ShearItme", "CopyItme", "PasteItem", "DeleteItme", "SelectAllItem"};
        QTest::newRow("selection") << false << "S-Right" << all << all;
        QTest::newRow("no selection") << false << "" << all << QStringList{"PasteItem", "SelectAllItem"};
        // Select All is switched off once the whole text is selected, while the items that work on
        // a selection stay on.
        QTest::newRow("all selected") << false << "C-A" << all << QStringList{"ShearItme", "CopyItme", "PasteItem", "DeleteItme"};
        // Hidden items are disabled too.
        QTest::newRow("read-only") << true << "S-Right" << QStringList{"CopyItme", "SelectAllItem"}
                                   << QStringList{"CopyItme", "SelectAllItem"};
    }
    void contextMenu()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, keys);
        // Puts text on the clipboard so that Paste does not depend on what an earlier test left
        // there.
        QApplication::clipboard()->setText("t");
        auto box = makeBox("abc", 0);
        press(*box, keys);
        box->SetIsReadOnly(readOnly);
        // A right press opens the menu at the pointer.
        sendMouse(box->viewport(), QEvent::MouseButtonPress, pointOf(1, 0), Qt::RightButton, Qt::RightButton);
        QMenu *menu = box->FlyoutCopy();
        QTRY_VERIFY(menu->isVisible());
        QTEST(visibleItems(menu), "visible");
        QStringList enabled;
        for (QAction *a : menu->actions())
            if (a->isEnabled())
                enabled << a->objectName();
        // The right press must leave the selection as it was; if it collapsed it, the rows with a
        // selection would lose Cut, Copy and Delete.
        QTEST(enabled, "enabled");
        // An open popup would take mouse and keyboard input away from the tests that follow.
        menu->close();
    }

    void menuFollowsTheCaptionsAndRunsItsItems()
    {
        auto box = makeBox("abc", 0);
        box->RightItem().SetCopy("Kopieren");
        // An empty caption blanks the item's text but keeps the item in the menu, so the positions
        // used below do not shift.
        box->RightItem().SetDelete(QString());
        QMenu *menu = box->FlyoutCopy();
        QCOMPARE(menu->actions().at(1)->text(), QString("Kopieren"));
        QCOMPARE(menu->actions().at(3)->text(), QString());
        QCOMPARE(menu->actions().at(4)->text(), QString("Select All"));
        box->ShowRightItem(QPoint(5, 5));
        // Triggering a disabled action has no effect, so this also needs Select All to be enabled
        // for the non-empty text.
        menu->actions().at(4)->trigger(); // Select All
        // Checked without waiting for the queue: the menu item changes the selection at once.
        QCOMPARE(box->Text.SelectRange, (TextRange{0, 3}));
        menu->close();
        auto empty = makeBox();
        empty->ShowRightItem(QPoint(5, 5));
        QVERIFY(!empty->FlyoutCopy()->actions().at(4)->isEnabled()); // nothing to select
        empty->FlyoutCopy()->close();
    }

    void mouseSelects()
    {
        auto box = makeBox("hello world\nsecond line", 0);
        QWidget *vp = box->viewport();
        sendMouse(vp, QEvent::MouseButtonPress, pointOf(3, 0), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(box->Text.EditingCursorIndex(), 3);
        QVERIFY(!box->Text.IsSelect);
        sendMouse(vp, QEvent::MouseMove, pointOf(2, 1), Qt::NoButton, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, pointOf(2, 1), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(box->Text.SelectRange, (TextRange{3, 14}));
        QVERIFY(box->Text.IsSelect);
        // Past the end of a line ending in a break: before the break.
        sendMouse(vp, QEvent::MouseButtonPress, pointOf(30, 0), Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, pointOf(30, 0), Qt::LeftButton, Qt::NoButton);
        // Column 30 lies far beyond the text, and the caret stops at 11; 12 would put it on the
        // next line.
        QCOMPARE(box->Text.EditingCursorIndex(), 11);
        QVERIFY(!box->Text.IsSelect);
        // Shift extends from the anchor.
        sendMouse(vp, QEvent::MouseButtonPress, pointOf(5, 1), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        sendMouse(vp, QEvent::MouseButtonRelease, pointOf(5, 1), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(box->Text.SelectRange, (TextRange{11, 17}));
        // Moves without a press select nothing.
        sendMouse(vp, QEvent::MouseMove, pointOf(0, 0), Qt::NoButton, Qt::LeftButton);
        // The event claims the left button is held, yet no press came after the last release.
        // Dragging is tied to a press the view has seen, not to the button state in the move.
        QCOMPARE(box->Text.SelectRange, (TextRange{11, 17}));
    }

    void dragOutsideScrollsOneLinePerMove()
    {
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QString("line %1\n").arg(i);
        auto box = makeBox(text, 0);
        box->verticalScrollBar()->setValue(50 * 20);
        const double offset = box->VerticalOffset();
        QWidget *vp = box->viewport();
        sendMouse(vp, QEvent::MouseButtonPress, QPoint(30, 100), Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseMove, QPoint(30, -400), Qt::NoButton, Qt::LeftButton);
        // One step is one line of 20 pixels, even though the pointer is 400 pixels outside; the
        // distance does not speed it up.
        QCOMPARE(box->VerticalOffset(), offset - 20);
        sendMouse(vp, QEvent::MouseMove, QPoint(30, -400), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(box->VerticalOffset(), offset - 40);
        sendMouse(vp, QEvent::MouseMove, QPoint(30, vp->height() + 400), Qt::NoButton, Qt::LeftButton);
        // A move below the viewport goes one line back down, from 40 above the start to 20 above
        // it.
        QCOMPARE(box->VerticalOffset(), offset - 20);
        sendMouse(vp, QEvent::MouseButtonRelease, QPoint(30, 100), Qt::LeftButton, Qt::NoButton);
        sendMouse(vp, QEvent::MouseMove, QPoint(30, -400), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(box->VerticalOffset(), offset - 20); // released: no more scrolling
    }

    void touchAndHandles()
    {
        QPointingDevice *dev = touchDevice();
        auto box = makeBox("hello world", 0);
        QWidget *vp = box->viewport();
        press(*box, "S-Right S-Right S-Right S-Right");
        // A touch inside the selection keeps it; a mouse press collapses it.
        QTest::touchEvent(vp, dev).press(0, pointOf(2, 0));
        QTest::touchEvent(vp, dev).release(0, pointOf(2, 0));
        QVERIFY(box->Text.IsSelect);
        QCOMPARE(box->Text.SelectRange, (TextRange{0, 4}));
        // A touch tap while everything is selected clears the selection.
        press(*box, "C-A");
        // Waits longer than the double-click interval; otherwise this tap and the previous one
        // would count as a double tap.
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::touchEvent(vp, dev).press(0, pointOf(2, 0));
        QTest::touchEvent(vp, dev).release(0, pointOf(2, 0));
        QVERIFY(!box->Text.IsSelect);
        press(*box, "S-Right");
        sendMouse(vp, QEvent::MouseButtonPress, pointOf(3, 0), Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp, QEvent::MouseButtonRelease, pointOf(3, 0), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!box->Text.IsSelect);

        // A double tap shows the handles.
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
        // Two taps at the same point with no wait between them, so they fall within the
        // double-click interval.
        for (int i = 0; i < 2; ++i) {
            QTest::touchEvent(vp, dev).press(0, pointOf(4, 0));
            QTest::touchEvent(vp, dev).release(0, pointOf(4, 0));
        }
        QVERIFY(box->isTouchSelectCursorShow);
        QVERIFY(box->SelectCursor1()->isVisible() && box->SelectCursor2()->isVisible());

        // Writing the range directly does not go through the input code, so the handles are placed
        // explicitly afterwards to match it.
        box->Text.SelectRange = {2, 5};
        box->Text.IsSelect = true;
        box->SetSelectCursorXY();
        // Dragging handle 2 moves the selection end.
        const QPoint grip2 = box->SelectCursorGrid(2).center().toPoint();
        QTest::touchEvent(vp, dev).press(0, grip2);
        // 30 pixels are three characters, so the selection end moves from 5 to 8 while the start
        // stays at 2.
        QTest::touchEvent(vp, dev).move(0, grip2 + QPoint(30, 0));
        QTest::touchEvent(vp, dev).release(0, grip2 + QPoint(30, 0));
        QCOMPARE(box->Text.SelectRange, (TextRange{2, 8}));
        // Tapping handle 2 keeps the handles, tapping handle 1 hides them.
        const QPoint g2 = box->SelectCursorGrid(2).center().toPoint();
        QTest::touchEvent(vp, dev).press(0, g2);
        QTest::touchEvent(vp, dev).release(0, g2);
        QVERIFY(box->isTouchSelectCursorShow);
        QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 50);
        const QPoint g1 = box->SelectCursorGrid(1).center().toPoint();
        QTest::touchEvent(vp, dev).press(0, g1);
        QTest::touchEvent(vp, dev).release(0, g1);
        QVERIFY(!box->isTouchSelectCursorShow);
        QVERIFY(!box->SelectCursor1()->isVisible());
        // Hiding the handles this way also ends the selection, unlike the tap on handle 2.
        QVERIFY(!box->Text.IsSelect);
    }

    void caretAndHandlesFollowTheModel()
    {
        auto box = makeBox("ab", 0);
        QWidget *caret = box->CaretWidget();
        press(*box, "End");
        // The left padding of 10 plus two characters of 10 each. The check is retried because the
        // caret moves there gradually.
        QTRY_COMPARE(caret->x(), 10 + 20); // glides to the end of "ab"
        QCOMPARE(caret->height(), qRound(box->Text.CursorHeight()));
        QCOMPARE(box->VisualState(), QString("Focused"));

        const double caretHeight = box->Text.CursorHeight();
        box->ShowSelectCursor();
        const int stem = box->SelectCursor1()->height();
        box->SetLineSpacing(12);
        waitIdle(*box);
        // The handles are laid out again here; measuring them before this call could still give
        // the old height.
        box->SetSelectCursorXY();
        QCOMPARE(box->SelectCursor1()->height() - stem, 10); // the stems follow the line height
        // repaint() paints immediately, unlike update(), so the checks that follow see the state
        // after a paint.
        box->viewport()->repaint();
        // Line spacing makes lines and handles taller but must leave the caret as high as before.
        QCOMPARE(box->Text.CursorHeight(), caretHeight);
        QCOMPARE(caret->height(), qRound(caretHeight));

        box->SetIsReadOnly(true);
        box->viewport()->repaint();
        QVERIFY(!caret->isVisible());
        // This setting overrides the read-only rule but not the focus rule: the caret returns here
        // and disappears again when focus is lost below.
        box->SetIsShowCursorInReadOnly(true);
        box->viewport()->repaint();
        QTRY_VERIFY(caret->isVisible());
        box->clearFocus();
        QTRY_VERIFY(!caret->isVisible());
        QVERIFY(box->VisualState() != QString("Focused")); // "Normal", or "PointerOver" under the pointer
    }

    void holdOpensTheMenu()
    {
        QPointingDevice *dev = touchDevice();
        auto box = makeBox("hello", 0);
        QTest::touchEvent(box->viewport(), dev).press(0, pointOf(1, 0));
        // The finger stays down while the retry loop runs the event loop, which lets the hold time
        // pass.
        QTRY_VERIFY(box->FlyoutCopy()->isVisible());
        // Lifts the finger so that the shared touch device is not left with a pressed point.
        QTest::touchEvent(box->viewport(), dev).release(0, pointOf(1, 0));
        box->FlyoutCopy()->close();
    }
};

// Supplies main(), which creates the application object and runs the slots above. The class with
// Q_OBJECT is defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestEditBoxInput)
#include "tst_editboxinput.moc"
