// The command queue on its own: order, coalescing, pause and the clear fence.
#include "Velkin/UserControls/EditBox/TxtCmd.h"

#include <QTest>
#include <atomic>
#include <thread>

// Drives a TxtCmd through appends, commands and takes, and checks what the consumer gets. Commands
// leave one at a time through GetCmd, texts leave in batches through TakeTexts or TakeAllTexts,
// and the callback given to SetReceivedCmd is told of arrivals. Each test builds its own queue, so
// the tests share no state and do not depend on their order. The last test adds producer threads
// while the test's own thread drains.
class TestTxtCmd : public QObject
{
    Q_OBJECT
private slots:
    void commandsFirstThenTextsInOrder()
    {
        TxtCmd q;
        q.AppendText("a", false);
        q.AppendText("b", false);
        q.AppendText("c", false);
        q.SetCmd(Cmd::Redraw{});
        auto c = q.GetCmd();
        QVERIFY(c);
        QCOMPARE(c->Name(), CmdNameType::Redraw);
        // Three texts still wait here: GetCmd reports commands only and comes back empty without
        // touching them.
        QVERIFY(!q.GetCmd());
        const auto texts = q.TakeAllTexts();
        QCOMPARE(texts.size(), std::size_t(3));
        QCOMPARE(texts[0].Txt + texts[1].Txt + texts[2].Txt, QString("abc"));
        QVERIFY(!q.IsHaveCmd());
    }

    void spacingChangesCoalesce()
    {
        TxtCmd q;
        q.SetCmd(Cmd::CharSpacingChanged{1});
        q.SetCmd(Cmd::CharSpacingChanged{2});
        q.SetCmd(Cmd::Redraw{});
        q.SetCmd(Cmd::CharSpacingChanged{3});
        // Takes the value 3 and discards 1 and 2 with it, even though a Redraw sits between them;
        // the Redraw itself must survive.
        auto newest = q.GetLastCharSpacingChangedCmd();
        QVERIFY(newest);
        QCOMPARE(std::get<Cmd::CharSpacingChanged>(newest->Args).Value, 3);
        auto rest = q.GetCmd();
        QVERIFY(rest);
        QCOMPARE(rest->Name(), CmdNameType::Redraw);
        QVERIFY(!q.GetCmd());
        QVERIFY(!q.GetLastCharSpacingChangedCmd());
    }

    void pauseHoldsTextsNotCommands()
    {
        TxtCmd q;
        int wakeups = 0;
        q.SetReceivedCmd([&] { ++wakeups; });
        q.SetIsPauseAddText(true);
        QCOMPARE(wakeups, 0);
        q.AppendText("x", true);
        // The callback runs for a text held back by the pause too, so a wakeup does not promise
        // work: IsHaveCmd decides, and it stays false until a command arrives or the pause ends.
        QCOMPARE(wakeups, 1);
        QVERIFY(!q.IsHaveCmd());
        q.SetCmd(Cmd::Redraw{});
        QVERIFY(q.IsHaveCmd());
        QVERIFY(q.GetCmd());
        QVERIFY(!q.IsHaveCmd());
        wakeups = 0;
        q.SetIsPauseAddText(false);
        QCOMPARE(wakeups, 1);
        QVERIFY(q.IsHaveCmd());
        // Unpausing with nothing held back still wakeups, harmlessly.
        q.TakeAllTexts();
        q.SetIsPauseAddText(false);
        QCOMPARE(wakeups, 2);
        QVERIFY(!q.IsHaveCmd());
    }

    // Texts held back (paused, or a worker that does not come) for a view that
    // keeps 100 lines and 2,560 characters: the queue keeps an unbroken tail of
    // what came, enough of it that the view trims everything older anyway, and
    // never much more; a cut never splits a surrogate pair, and every text keeps
    // its colour.
    void heldTextsKeepOnlyWhatTheViewKeeps_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("short lines") << QStringLiteral("ab\n");
        QTest::newRow("no line feeds") << QStringLiteral("0A ");
        QTest::newRow("pairs, odd lengths") << QStringLiteral("x\U0001F600\U0001F601");
    }
    void heldTextsKeepOnlyWhatTheViewKeeps()
    {
        QFETCH(QString, unit);
        const KeptTail kept(100, 2560);
        TxtCmd q;
        q.SetKeptTail(kept);
        q.SetIsPauseAddText(true);
        QString came;
        QList<QColor> colours;
        for (int i = 0; i < 700; ++i) {
            QString text;
            // One to seven copies per text, so lengths vary. With the five-unit row, pairs start
            // at odd and even offsets, which gives a cut the chance to land inside one.
            for (int k = 0; k <= i % 7; ++k)
                text += unit;
            const QColor colour = QColor::fromHsv(i % 360, 255, 255);
            q.AppendText(text, true, colour);
            came += text;
            colours << colour;
            // Two UTF-16 units per character plus 100 units' worth for line feeds, doubled as
            // slack. For the pairs row that is 2 * (5120 + 500) = 11,240, while 14,000 units are
            // appended in all, so the queue has to drop some on the way.
            QVERIFY(q.WaitingTextUnits() <= 2 * (2560 * 2 + 100 * unit.size()));
        }
        const std::vector<TxtStringType> held = q.TakeAllTexts();
        QString tail;
        for (const TxtStringType &t : held)
            tail += t.Txt;
        QVERIFY(tail.size() < came.size());
        QVERIFY(came.endsWith(tail));
        QVERIFY(!tail.front().isLowSurrogate());
        // The counts the cut goes by are those of the text.
        const KeptTail::Tally all = KeptTail::Of(came);
        QCOMPARE(all.Units, came.size());
        // toUcs4 yields one element per code point, so a surrogate pair counts once: "x" and two
        // emoji are five units but three characters.
        QCOMPARE(all.Chars, qsizetype(came.toUcs4().size()));
        QCOMPARE(all.Breaks, qsizetype(came.count(QLatin1Char('\n'))));
        const KeptTail::Tally t = KeptTail::Of(tail);
        // Either limit is enough, with a small margin over what the view keeps. The rows without
        // line feeds have zero breaks and must pass on characters alone.
        QVERIFY2(t.Breaks >= 100 + 2 || t.Chars >= 2560 + 5, qPrintable(QString("%1 %2").arg(t.Breaks).arg(t.Chars)));
        // Texts go from the oldest end, so held[0] lines up with colours[dropped]: with 500 of 700
        // held, that is colours[200].
        const qsizetype dropped = colours.size() - qsizetype(held.size());
        for (std::size_t i = 0; i < held.size(); ++i)
            QCOMPARE(held[i].Foreground, std::optional<QColor>(colours[dropped + qsizetype(i)]));
    }

    // The queue's flag is the last append's; each text keeps its own, so that a
    // batch taken later still knows what its texts asked for.
    void scrollFlagIsTheLastAppends()
    {
        TxtCmd q;
        q.AppendText("a", true);
        q.AppendText("b", false);
        QVERIFY(!q.ScrollToBottom());
        q.AppendText("c", true);
        QVERIFY(q.ScrollToBottom());
        const auto first = q.TakeTexts(1);
        QCOMPARE(first.size(), std::size_t(1));
        QVERIFY(first[0].ToBottom);
        const auto rest = q.TakeAllTexts();
        QCOMPARE(rest.size(), std::size_t(2));
        QVERIFY(!rest[0].ToBottom);
        QVERIFY(rest[1].ToBottom);
    }

    void clearDropsOnlyOlderTexts()
    {
        TxtCmd q;
        q.AppendText("old", false);
        q.SetCmd(Cmd::Clear{});
        q.AppendText("new", false);
        auto clear = q.GetCmd();
        QVERIFY(clear);
        // Commands are handed out ahead of texts, so "new" is already queued when the clear is
        // handled. The command's Seq marks where it stood among the appends; only texts from
        // before it go.
        q.ClearTextList(clear->Seq);
        const auto texts = q.TakeAllTexts();
        QCOMPARE(texts.size(), std::size_t(1));
        QCOMPARE(texts[0].Txt, QString("new"));
    }

    void longTextIsQueuedInPieces()
    {
        TxtCmd q;
        QString s(TxtCmd::MaxTextUnits * 2 + 10, QChar('a'));
        // A surrogate pair across the first cut stays whole.
        s[TxtCmd::MaxTextUnits - 1] = QChar(0xD83D);
        s[TxtCmd::MaxTextUnits] = QChar(0xDE00);
        q.AppendText(s, true, QColor(Qt::red));
        const auto texts = q.TakeAllTexts();
        QCOMPARE(texts.size(), std::size_t(3));
        QString joined;
        for (const auto &t : texts) {
            // The cut at MaxTextUnits would fall between the two surrogates, so it has to move by
            // one unit; the extra unit allows a piece that takes the whole pair.
            QVERIFY(t.Txt.size() <= TxtCmd::MaxTextUnits + 1);
            QVERIFY(!t.Txt.front().isLowSurrogate());
            QCOMPARE(t.Foreground, std::optional<QColor>(QColor(Qt::red)));
            QVERIFY(t.ToBottom);
            joined += t.Txt;
        }
        QCOMPARE(joined, s);
        QVERIFY(q.ScrollToBottom());
    }

    // Producers on several threads, one consumer: nothing lost, each producer's
    // items stay in their order.
    void manyProducersKeepTheirOrder()
    {
        TxtCmd q;
        std::atomic<int> wakeups{0};
        q.SetReceivedCmd([&] { wakeups.fetch_add(1, std::memory_order_relaxed); });
        constexpr int Producers = 4, Items = 5000;
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < Producers; ++p) {
            // p is copied because the loop changes it while the threads run; the queue and
            // counters are shared by reference.
            threads.emplace_back([&, p] {
                for (int i = 0; i < Items; ++i) {
                    q.AppendText(QString("%1:%2").arg(p).arg(i), false);
                    // The value carries its producer: p = 2, i = 30 gives 10,030, and 10,030 /
                    // 5000 is 2 again in drain.
                    if (i % 10 == 0)
                        q.SetCmd(Cmd::LineSpacingChanged{p * Items + i});
                }
                done.fetch_add(1);
            });
        }
        std::vector<int> nextText(Producers, 0), lastCmd(Producers, -1);
        int texts = 0, cmds = 0;
        auto drain = [&] {
            while (auto c = q.GetCmd()) {
                const int v = std::get<Cmd::LineSpacingChanged>(c->Args).Value;
                // Commands need only rise per producer, as their values step by ten; a lost one
                // shows up in the total below. Starting lastCmd at -1 lets producer 0's first
                // value, 0, pass.
                QVERIFY(v > lastCmd[v / Items]);
                lastCmd[v / Items] = v;
                ++cmds;
            }
            for (const auto &t : q.TakeAllTexts()) {
                const auto parts = t.Txt.split(':');
                const int p = parts[0].toInt();
                // Texts must match the next number exactly, so a lost, repeated or swapped one
                // fails at once.
                QCOMPARE(parts[1].toInt(), nextText[p]);
                ++nextText[p];
                ++texts;
            }
        };
        while (done.load() < Producers)
            drain();
        for (auto &t : threads)
            t.join();
        // Items may arrive after the loop's last drain but before done reaches four, so one more
        // pass collects them.
        drain();
        QCOMPARE(texts, Producers * Items);
        QCOMPARE(cmds, Producers * Items / 10);
        // One callback per append and per command, none merged: 20,000 + 2,000.
        QCOMPARE(wakeups.load(), texts + cmds);
    }
};

// No GUI application is needed, since QColor is a plain value type.
QTEST_GUILESS_MAIN(TestTxtCmd)
#include "tst_txtcmd.moc"
