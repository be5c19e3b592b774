/*
 * Runs the filters for digits, file names and hexadecimal text on a box in memory, and then on
 * real line and plain-text widgets. A filter reads text and caret, takes away characters just
 * before the caret until the text is acceptable or the caret reaches the start, and writes the
 * result back. On a real widget that write fires textChanged again, so a filter has to leave its
 * own output alone. In hexadecimal boxes CheckHexString runs before AppendSpaces.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "Velkin/foundation/TextBoxEx.h"

namespace {

// A box in memory that records every write, so a test sees exactly what a
// filter did to it.
class FakeBox : public TextBoxAccess
{
public:
    FakeBox(QString text, int caret) : text(std::move(text)), caret(caret) {}
    QString Text() const override { return text; }
    int CaretPosition() const override { return caret; }
    // The range is half open: from is replaced, to is not. The caret ends behind the inserted
    // text, and in this box nothing else moves it. Inserting a lone blank at 2 in "ABC" would
    // leave the caret at 3, while AppendSpaces is expected to end at 4.
    void Replace(int from, int to, const QString &with) override
    {
        text.replace(from, to - from, with);
        caret = from + int(with.size());
        ++writes;
    }

    QString text;
    int caret;
    int writes = 0;
};

} // namespace

class TestTextBoxEx : public QObject
{
    Q_OBJECT
private slots:
    // result: CheckNumber/CheckIllegalCharacters as 0/1, CheckHexString its int.
    void boxFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<int>("result");

        // An empty box passes the filter, although TypeExtension::IsNumber gives false for empty
        // text.
        QTest::newRow("number empty") << "number" << "" << 0 << "" << 0 << 1;
        QTest::newRow("number digits") << "number" << "123" << 3 << "123" << 3 << 1;
        // One line feed at the very end is accepted; a second one is removed, as a later row
        // shows.
        QTest::newRow("number final line feed") << "number" << "12\n" << 3 << "12\n" << 3 << 1;
        QTest::newRow("number letter at caret") << "number" << "12a" << 3 << "12" << 2 << 0;
        // With the caret at 0 there is nothing before it to take away, so the text stays as it is
        // and only the result reports the problem.
        QTest::newRow("number caret at start") << "number" << "12a" << 0 << "12a" << 0 << 0;
        // The removal repeats from the caret backwards, 1xyz, 1xy, 1x, 1, and stops at the first
        // text that is a number.
        QTest::newRow("number pasted run") << "number" << "1xyz" << 4 << "1" << 1 << 0;
        // The filter judges the whole text but removes only before the caret. Here the legal 1
        // goes because the a behind the caret spoils the text, and then the caret is at 0 and the
        // filter stops.
        QTest::newRow("number letter after caret stays")
            << "number" << "1a2" << 1 << "a2" << 0 << 0;
        QTest::newRow("number two line feeds") << "number" << "1\n\n" << 3 << "1\n" << 2 << 0;
        // The result has the opposite sense of the number filter: 1 means that an illegal
        // character was found.
        QTest::newRow("file name empty") << "file" << "" << 0 << "" << 0 << 0;
        QTest::newRow("file name fine") << "file" << u"脚本 1.js"_qs << 7 << u"脚本 1.js"_qs << 7 << 0;
        // The character before the caret goes, and then the colon.
        QTest::newRow("file name colon") << "file" << "ab:c" << 4 << "ab" << 2 << 1;
        QTest::newRow("file name caret at start") << "file" << "a|b" << 0 << "a|b" << 0 << 1;
        QTest::newRow("hex empty") << "hex" << "" << 0 << "" << 0 << 0;
        QTest::newRow("hex line breaks") << "hex" << "0A\r\nFF" << 6 << "0A\r\nFF" << 6 << 0;
        // After a removal the result is the new caret position, here 4.
        QTest::newRow("hex illegal") << "hex" << "0A 1G" << 5 << "0A 1" << 4 << 4;
        // The new caret position is 0 here, the same value that legal text gives, so a result of 0
        // alone does not tell whether something was removed.
        QTest::newRow("hex illegal at start") << "hex" << "G" << 1 << "" << 0 << 0;
        QTest::newRow("hex caret at start") << "hex" << "G1" << 0 << "G1" << 0 << 0;
        QTest::newRow("hex illegal before caret, tail kept")
            << "hex" << "AxB CD" << 2 << "AB CD" << 1 << 1;
    }
    void boxFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        QFETCH(int, result);
        FakeBox box(text, caret);
        int got = -1;
        if (filter == "number")
            got = TextBoxEx::CheckNumber(box) ? 1 : 0;
        else if (filter == "file")
            got = TextBoxEx::CheckIllegalCharacters(box) ? 1 : 0;
        else
            got = TextBoxEx::CheckHexString(box);
        QCOMPARE(got, result);
        QCOMPARE(box.text, after);
        QCOMPARE(box.caret, caretAfter);
        // Every write to a real box fires its text-changed signal, so a run of bad characters must
        // go in a single write.
        QVERIFY(box.writes <= 1);

        // Run again, as the text-changed handler would: nothing more to do.
        FakeBox again(box.text, box.caret);
        if (filter == "number")
            TextBoxEx::CheckNumber(again);
        else if (filter == "file")
            TextBoxEx::CheckIllegalCharacters(again);
        else
            TextBoxEx::CheckHexString(again);
        QCOMPARE(again.writes, 0);
    }

    void hexStringForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("indexAfter");
        QTest::newRow("illegal") << "0A 1G" << 5 << true << "0A 1" << 4;
        // Without a change the index still comes back one lower, 4 for 5. It is a caret position
        // only when isChanged is true; after a removal 4 is the caret behind "0A 1".
        QTest::newRow("legal") << "0A 1F" << 5 << false << "0A 1F" << 4;
        // Index 0 gives -1 by the same rule, for empty text as well as for text that starts with
        // an illegal character.
        QTest::newRow("empty") << "" << 0 << false << "" << -1;
        QTest::newRow("index at start") << "G" << 0 << false << "G" << -1;
        QTest::newRow("run of illegal") << "0Axyz" << 5 << true << "0A" << 2;
    }
    void hexStringForm()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(bool, changed);
        QFETCH(QString, after);
        QFETCH(int, indexAfter);
        const TextBoxEx::CheckHexRes res = TextBoxEx::CheckHexString(text, index);
        QCOMPARE(res.isChanged, changed);
        QCOMPARE(res.str, after);
        QCOMPARE(res.index, indexAfter);
    }

    void appendSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        // The blank goes in before the third digit in a row, not after the second, so "AB" has no
        // trailing blank while it is the whole text.
        QTest::newRow("third digit") << "ABC" << 3 << "AB C" << 4;
        QTest::newRow("blank among last three") << "AB C" << 4 << "AB C" << 4;
        QTest::newRow("one digit") << "A" << 1 << "A" << 1;
        QTest::newRow("two digits") << "AB" << 2 << "AB" << 2;
        // The last three characters are a line feed, C and D, and the line break already separates
        // the pair as a blank would.
        QTest::newRow("line feed among last three") << "AB\r\nCD" << 6 << "AB\r\nCD" << 6;
        // Spacing applies only to typing at the end of the text; an edit further in leaves the
        // spacing alone.
        QTest::newRow("caret not at end") << "ABC" << 2 << "ABC" << 2;
    }
    void appendSpaces()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        FakeBox box(text, caret);
        TextBoxEx::AppendSpaces(box);
        QCOMPARE(box.text, after);
        QCOMPARE(box.caret, caretAfter);
    }

    // Real boxes with the filter run from their text-changed signal, as the pages
    // wire them: the write-back re-enters the handler, which must see the caret
    // where the filter left it. One keystroke takes away at most what it added
    // plus what the rule removes before the caret.
    void typingAtTheStartKeepsTheText_data()
    {
        QTest::addColumn<QString>("box");    // "line" or "plain"
        QTest::addColumn<QString>("filter"); // "hex" (with spacing), "file", "number"
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        // The key gives "Ahello world" with the caret at 1. The text is illegal because of the
        // letters behind the caret, so the A goes, although it is a hexadecimal digit, and the
        // rest is kept.
        QTest::newRow("send box, hex, typed at 0") << "plain" << "hex" << "hello world" << 0 << "A" << "hello world" << 0;
        QTest::newRow("hex line, typed at 0") << "line" << "hex" << "hello world" << 0 << "A" << "hello world" << 0;
        QTest::newRow("file name, typed at 0") << "line" << "file" << "a:b" << 0 << "x" << "a:b" << 0;
        QTest::newRow("file name in a plain box") << "plain" << "file" << "a:b" << 0 << "x" << "a:b" << 0;
        QTest::newRow("digits, typed before a letter") << "line" << "number" << "12a" << 0 << "5" << "12a" << 0;
        QTest::newRow("hex, bad key in the middle") << "plain" << "hex" << "AB CD" << 2 << "x" << "AB CD" << 2;
        // The key gives "zAz" with the caret at 2. Removing A leaves "zz", which is still illegal,
        // so the first z goes too and the caret stops at 0.
        QTest::newRow("hex, bad text before the caret goes too") << "plain" << "hex" << "zz" << 1 << "A" << "z" << 0;
        QTest::newRow("hex, typed at the end") << "plain" << "hex" << "AB" << 2 << "C" << "AB C" << 4;
    }
    void typingAtTheStartKeepsTheText()
    {
        QFETCH(QString, box);
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        QLineEdit line;
        QPlainTextEdit plain;
        const bool isLine = box == QLatin1String("line");
        auto run = [&] {
            if (filter == QLatin1String("hex")) {
                if (isLine) {
                    TextBoxEx::CheckHexString(&line);
                    TextBoxEx::AppendSpaces(&line);
                } else {
                    TextBoxEx::CheckHexString(&plain);
                    TextBoxEx::AppendSpaces(&plain);
                }
            } else if (filter == QLatin1String("file")) {
                isLine ? TextBoxEx::CheckIllegalCharacters(&line) : TextBoxEx::CheckIllegalCharacters(&plain);
            } else {
                isLine ? TextBoxEx::CheckNumber(&line) : TextBoxEx::CheckNumber(&plain);
            }
        };
        QWidget *w = isLine ? static_cast<QWidget *>(&line) : &plain;
        // Text and caret are set before the signal is connected. Otherwise the filter would run on
        // the starting text and strip it before any key is typed.
        if (isLine) {
            line.setText(text);
            line.setCursorPosition(caret);
            QObject::connect(&line, &QLineEdit::textChanged, &line, run);
        } else {
            plain.setPlainText(text);
            QTextCursor c = plain.textCursor();
            c.setPosition(caret);
            // textCursor() returns a copy, so the moved cursor has to be handed back to the box to
            // take effect.
            plain.setTextCursor(c);
            QObject::connect(&plain, &QPlainTextEdit::textChanged, &plain, run);
        }
        QTest::keyClicks(w, typed);
        QCOMPARE(isLine ? line.text() : plain.toPlainText(), after);
        QCOMPARE(isLine ? line.cursorPosition() : plain.textCursor().position(), caretAfter);
    }

    // What a filter took away comes back with undo, in both box kinds.
    void filterRemovalCanBeUndone()
    {
        QLineEdit line;
        // The connection is kept so that it can be cut before undo; with the filter still
        // attached, the restored letters would be stripped again at once.
        const auto filter = QObject::connect(&line, &QLineEdit::textChanged, &line,
                                             [&line] { TextBoxEx::CheckNumber(&line); });
        QTest::keyClicks(&line, "12");
        // Both letters arrive in one change, so the filter sees "12ab" with the caret at 4 and
        // goes back to 2.
        line.insert(QStringLiteral("ab"));
        QCOMPARE(line.text(), QString("12"));
        QCOMPARE(line.cursorPosition(), 2);
        QObject::disconnect(filter);
        line.undo();
        QCOMPARE(line.text(), QString("12ab"));
    }

    // Typing into a real box with the filters on text change, as the send box does.
    void typingHexIntoALineEditSpacesPairs()
    {
        QLineEdit edit;
        QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit] {
            // The bad characters must go before the spacing is done. In the other order "AB CDG"
            // would first become "AB CD G" and then lose the G, leaving a trailing blank.
            TextBoxEx::CheckHexString(&edit);
            TextBoxEx::AppendSpaces(&edit);
        });
        QStringList seen;
        for (const char *key : {"A", "B", "C", "D", "G", "E"}) {
            QTest::keyClicks(&edit, key);
            seen << edit.text();
        }
        // C makes "ABC", which is split into "AB C". D adds no blank, since one is among the last
        // three characters. G is removed again, and E makes "CDE" at the end, which is split in
        // turn.
        QCOMPARE(seen, (QStringList{"A", "AB", "AB C", "AB CD", "AB CD", "AB CD E"}));
        QCOMPARE(edit.cursorPosition(), int(edit.text().size()));
    }

    // A long paste of forbidden characters is stripped in one handler call and one
    // write-back, not one nested text change per character.
    void longPasteIsStrippedWithoutRecursion()
    {
        QPlainTextEdit edit;
        edit.setPlainText("0A 1");
        // setPlainText leaves the caret at the start, where the filter could remove nothing, so it
        // is moved to the end first.
        QTextCursor end = edit.textCursor();
        end.movePosition(QTextCursor::End);
        edit.setTextCursor(end);
        int depth = 0;
        int maxDepth = 0;
        int calls = 0;
        const auto filter = QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [&] {
            ++calls;
            // The depth rises on entry and falls on exit, so a handler run caused by the filter's
            // own write counts as level 2.
            maxDepth = std::max(maxDepth, ++depth);
            TextBoxEx::CheckHexString(&edit);
            TextBoxEx::AppendSpaces(&edit);
            --depth;
        });
        // The text goes in through a copy of the cursor. The box's own caret stands at the same
        // position and moves along, so the filter begins at 30004.
        edit.textCursor().insertText(QString(30000, u'x'));
        QCOMPARE(edit.toPlainText(), QString("0A 1"));
        QCOMPARE(edit.textCursor().position(), 4);
        QVERIFY2(maxDepth <= 2, qPrintable(QString::number(maxDepth)));
        QVERIFY2(calls <= 3, qPrintable(QString::number(calls)));

        // The removal is one undo step: undo brings the paste back.
        QObject::disconnect(filter);
        edit.undo();
        QCOMPARE(edit.toPlainText().size(), 30004);
    }

    void digitsFilterOnAPlainTextEdit()
    {
        QPlainTextEdit edit;
        QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                         [&edit] { TextBoxEx::CheckNumber(&edit); });
        // The a is removed as soon as it is typed, with the caret back at 2, so the 3 lands
        // directly behind "12".
        QTest::keyClicks(&edit, "12a3");
        QCOMPARE(edit.toPlainText(), QString("123"));
        QCOMPARE(edit.textCursor().position(), 3);
    }
};

QTEST_MAIN(TestTextBoxEx)
#include "tst_textboxex.moc"
