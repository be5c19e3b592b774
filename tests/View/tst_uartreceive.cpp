#include "View/UartReceivePath.h"
#include "View/VmModel.h"
#include "Velkin/foundation/Encoding.h"
#include "Velkin/foundation/TypeExtension.h"

#include "AllocationCount.h"

#include <QTest>

// The receive road's decisions, driven with made-up reads.
class TstUartReceive : public QObject
{
    Q_OBJECT

    static constexpr double T9600 = 1.0 / 960.0; // one character at 9600 baud, 10 bits

    // The gap a read of n bytes reports after silenceMs of idle line.
    static double gapAfter(double silenceMs, qsizetype n) { return silenceMs / 1000.0 + double(n) * T9600; }

private slots:
    void frameBreak_data()
    {
        QTest::addColumn<bool>("breaking");
        QTest::addColumn<int>("lineEnding");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QString>("first");
        QTest::addColumn<double>("silenceMs");
        QTest::addColumn<QString>("expected");

        QTest::newRow("25 ms breaks") << true << 0 << false << "x" << 25.0 << "\r\nabc";
        QTest::newRow("15 ms does not") << true << 0 << false << "x" << 15.0 << "abc";
        QTest::newRow("breaking off") << false << 0 << false << "x" << 25.0 << "abc";
        QTest::newRow("after CR") << true << 0 << false << "x\r" << 25.0 << "abc";
        QTest::newRow("after LF") << true << 0 << false << "x\n" << 25.0 << "abc";
        QTest::newRow("empty view") << true << 0 << false << "" << 25.0 << "abc";
        QTest::newRow("ending CR") << true << 1 << false << "x" << 25.0 << "\rabc";
        QTest::newRow("ending LF") << true << 2 << false << "x" << 25.0 << "\nabc";
        // With echo on, the break goes in front of the marker; the first text
        // carries the marker already, so the second is unmarked.
        QTest::newRow("echo marker") << true << 0 << true << "" << 25.0 << "\r\n« abc";
    }
    void frameBreak()
    {
        QFETCH(bool, breaking);
        QFETCH(int, lineEnding);
        QFETCH(bool, echo);
        QFETCH(QString, first);
        QFETCH(double, silenceMs);
        QFETCH(QString, expected);

        VmModel vm;
        vm.SetCmbLineBreakIndex(lineEnding);
        UartReceivePath path(vm);
        path.BrokenFrame = breaking;
        path.BrokenFrameByte = 20.0;
        const Encoding utf8 = Encoding::UTF8();
        if (echo) {
            vm.SetIsShowSend(true);
            // The last thing written was an echo of sent text ending in "x".
            QMutexLocker lock(&path.Lock());
            vm.IsHowWrite = IsHowWrites::Send;
            vm.LastReadChar = QStringLiteral("x");
            path.NoteViewTextLocked(QStringLiteral("» x"));
        }
        if (!first.isEmpty())
            path.OnReadBytes(first.toUtf8(), 1.0, T9600, utf8);
        QCOMPARE(path.OnReadBytes("abc", gapAfter(silenceMs, 3), T9600, utf8), expected);
    }

    void echoMarkerOnlyOnChange()
    {
        VmModel vm;
        vm.SetIsShowSend(true);
        UartReceivePath path(vm);
        const Encoding utf8 = Encoding::UTF8();
        QCOMPARE(path.OnReadBytes("ab", 0, T9600, utf8), QStringLiteral("« ab"));
        QCOMPARE(path.OnReadBytes("cd", 0, T9600, utf8), QStringLiteral("cd"));
        {
            QMutexLocker lock(&path.Lock());
            vm.IsHowWrite = IsHowWrites::Send;
        }
        QCOMPARE(path.OnReadBytes("ef", 0, T9600, utf8), QStringLiteral("« ef"));
        // Echo switched off: no marker whatever was written last.
        vm.SetIsShowSend(false);
        {
            QMutexLocker lock(&path.Lock());
            vm.IsHowWrite = IsHowWrites::NULL_;
        }
        QCOMPARE(path.OnReadBytes("gh", 0, T9600, utf8), QStringLiteral("gh"));
    }

    void hexShow()
    {
        VmModel vm;
        UartReceivePath path(vm);
        path.HexShow = true;
        QCOMPARE(path.OnReadBytes(QByteArray("\x48\x65", 2), 0, T9600, Encoding::UTF8()), QStringLiteral("48 65 "));
    }

    void splitCharacters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << int(Encoding::Kind::UTF8) << QStringLiteral("a中文€😀b");
        QTest::newRow("gb2312") << int(Encoding::Kind::GB2312) << QStringLiteral("x中文字y");
    }
    void splitCharacters()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        const Encoding enc{Encoding::Kind(kind)};
        const QByteArray bytes = enc.GetBytes(text);
        // Every split point, one byte at a time and in pairs.
        for (int step : {1, 2, 3}) {
            VmModel vm;
            UartReceivePath path(vm);
            QString shown;
            for (qsizetype i = 0; i < bytes.size(); i += step)
                shown += path.OnReadBytes(bytes.mid(i, step), 0, T9600, enc);
            QCOMPARE(shown, text);
            QVERIFY(path.CarryBytes().isEmpty());
        }
    }

    // A streaming line's reads reuse the text's memory: after the first few
    // reads none allocates, in any encoding or in hex, with characters split
    // between reads.
    void streamingReadsAllocateNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("breaking");
        const auto row = [](const char *name, Encoding::Kind kind, bool hex, bool breaking) {
            QTest::newRow(name) << int(kind) << hex << breaking;
        };
        row("utf-8", Encoding::Kind::UTF8, false, false);
        row("utf-8, frames broken at pauses", Encoding::Kind::UTF8, false, true);
        row("gb2312", Encoding::Kind::GB2312, false, false);
        row("big5", Encoding::Kind::BIG5, false, false);
        row("shift_jis", Encoding::Kind::ShiftJIS, false, false);
        row("unicode", Encoding::Kind::Unicode, false, false);
        row("ascii", Encoding::Kind::ASCII, false, false);
        row("hex", Encoding::Kind::UTF8, true, false);
    }
    void streamingReadsAllocateNothing()
    {
        QFETCH(int, kind);
        QFETCH(bool, hex);
        QFETCH(bool, breaking);
        const Encoding enc{Encoding::Kind(kind)};
        QString line;
        while (line.size() < 1000)
            line += QStringLiteral("temperature=23.5 中文字 voltage=3.31V ");
        line += QStringLiteral("\r\n");
        const QByteArray bytes = enc.GetBytes(line).repeated(20);
        VmModel vm;
        UartReceivePath path(vm);
        path.HexShow = hex;
        path.BrokenFrame = breaking;
        QString text;
        QString shown;
        shown.reserve(bytes.size() * 3 + 16);
        qsizetype at = 0;
        int i = 0;
        // Pieces of 256, 255 and 252 bytes: the split points move through the
        // characters. The first piece of each read of eight carries the read's size.
        const auto readNext = [&] {
            const qsizetype n = std::min<qsizetype>(256 - (i % 3) * 2, bytes.size() - at);
            path.OnReadBytes(QByteArray::fromRawData(bytes.constData() + at, n), 0, i % 8 ? 0 : n * 8, T9600, enc,
                             text);
            shown.append(text);
            at += n;
            ++i;
        };
        while (i < 8)
            readNext();
        AllocationCount count;
        while (at < bytes.size())
            readNext();
        QCOMPARE(count.Count(), quint64(0));
        QVERIFY(path.CarryBytes().isEmpty());
        if (!hex)
            QCOMPARE(shown, enc.GetString(enc.GetBytes(line)).repeated(20));
        else
            QCOMPARE(shown, TypeExtension::ToHexString(bytes, bytes.size()));
    }

    // Only half a character arrived: nothing is shown and nothing that
    // describes the view changes (the frame rule still sees the old last char).
    void partialCharacterChangesNothing()
    {
        VmModel vm;
        UartReceivePath path(vm);
        path.BrokenFrame = true;
        const Encoding utf8 = Encoding::UTF8();
        path.OnReadBytes("line\n", 1.0, T9600, utf8);
        const QByteArray zhong = QStringLiteral("中").toUtf8();
        QCOMPARE(path.OnReadBytes(zhong.left(1), gapAfter(30, 1), T9600, utf8), QString());
        QCOMPARE(vm.LastReadChar, QStringLiteral("\n"));
        // The rest arrives after another gap: no break, the view ended in "\n".
        QCOMPARE(path.OnReadBytes(zhong.mid(1), gapAfter(30, 2), T9600, utf8), QStringLiteral("中"));
    }

    void encodingChangeDropsCarry()
    {
        VmModel vm;
        UartReceivePath path(vm);
        const Encoding gb = Encoding::GB2312();
        const QByteArray zhong = gb.GetBytes(QStringLiteral("中"));
        QCOMPARE(path.OnReadBytes(zhong.left(1), 0, T9600, gb), QString());
        QCOMPARE(path.CarryBytes().size(), 1);
        path.ClearCarry();
        QCOMPARE(path.OnReadBytes("A", 0, T9600, gb), QStringLiteral("A"));
    }

    void clearedViewStartsFresh()
    {
        VmModel vm;
        UartReceivePath path(vm);
        path.BrokenFrame = true;
        const Encoding utf8 = Encoding::UTF8();
        path.OnReadBytes("abc", 1.0, T9600, utf8);
        path.ViewCleared();
        QCOMPARE(vm.LastReadChar, QString());
        // An empty view gets no break in front of its first text.
        QCOMPARE(path.OnReadBytes("def", gapAfter(50, 3), T9600, utf8), QStringLiteral("def"));
    }

    // Text going to a receive script does not count as view content.
    void scriptTextIsNotViewText()
    {
        VmModel vm;
        UartReceivePath path(vm);
        path.BrokenFrame = true;
        path.ToScript = true;
        const Encoding utf8 = Encoding::UTF8();
        path.OnReadBytes("abc", 1.0, T9600, utf8);
        QCOMPARE(path.OnReadBytes("def", gapAfter(50, 3), T9600, utf8), QStringLiteral("def"));
    }

    void idleGapRule_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("chars");
        QTest::addColumn<bool>("idle");
        QTest::newRow("exactly the limit") << 25 * T9600 << 5 << 20.0 << true;
        QTest::newRow("just under") << 24.9 * T9600 << 5 << 20.0 << false;
        QTest::newRow("bytes' own time counts") << 21 * T9600 << 5 << 20.0 << false;
    }
    void idleGapRule()
    {
        QFETCH(double, gap);
        QFETCH(int, n);
        QFETCH(double, chars);
        QFETCH(bool, idle);
        QCOMPARE(UartReceivePath::IsIdleGap(gap, n, T9600, chars), idle);
    }
};

QTEST_GUILESS_MAIN(TstUartReceive)
#include "tst_uartreceive.moc"
