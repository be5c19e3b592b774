/*
 * Checks how text typed for sending becomes bytes and an echo line, and how received text reaches
 * a file through a pending buffer. The send half calls static functions of UartSendText on plain
 * values, mostly as table rows that Qt Test feeds to the slot of the same name. The file half
 * drives one UartSaveFile per test through Start, adds, then Flush or Stop, and compares the file
 * on disk with the pending count and the reported length. Text counts only between Start and Stop.
 */
#include "View/UartSaveFile.h"
#include "View/UartSendText.h"
#include "SmallDisk.h"
#include "Velkin/foundation/Encoding.h"
#include "Velkin/foundation/TypeExtension.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Send-side text rules and the received-data file stream.
class TstUartSendText : public QObject
{
    Q_OBJECT

    static QByteArray readAll(const QString &path)
    {
        // An unreadable file gives a marker text instead of an empty array, so a comparison with
        // an empty file can't pass because the open failed.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void prepare_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QByteArray>("bytes");
        // Ending 0 leaves a CRLF alone, 1 turns it into a single CR, and 2 turns even a bare CR
        // into LF.
        QTest::newRow("CRLF kept") << "a\r\nb" << false << 0 << QByteArray("a\r\nb");
        QTest::newRow("to CR") << "a\r\nb" << false << 1 << QByteArray("a\rb");
        QTest::newRow("bare CR to LF") << "a\rb" << false << 2 << QByteArray("a\nb");
        // The spaces and the line end around the digits produce no bytes: exactly two come out,
        // and the 0a among them is data.
        QTest::newRow("hex trimmed") << " 01 0a \r\n" << true << 0 << QByteArray("\x01\x0a", 2);
        QTest::newRow("utf-8 text") << QStringLiteral("中") << false << 0 << QByteArray("\xe4\xb8\xad");
    }
    void prepare()
    {
        QFETCH(QString, box);
        QFETCH(bool, hex);
        QFETCH(int, ending);
        QFETCH(QByteArray, bytes);
        const auto text = UartSendText::PrepareText(box, hex, ending);
        // QVERIFY leaves the slot on failure, so the optional is never dereferenced empty below.
        QVERIFY(text.has_value());
        QCOMPARE(TypeExtension::ToBytes(*text, hex, Encoding::UTF8()), bytes);
    }

    void illegalHexRefused()
    {
        // The same input passes as plain text, which pins the refusal to hex mode.
        QVERIFY(!UartSendText::PrepareText(QStringLiteral("01 zz"), true, 0).has_value());
        QVERIFY(UartSendText::PrepareText(QStringLiteral("01 zz"), false, 0).has_value());
    }

    void echo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("viewHasText");
        QTest::addColumn<QString>("echo");
        // A line break goes in front only when the view has text whose last character is neither
        // CR nor LF. One goes behind only when the text doesn't already end its line, so "a\nb\n"
        // gets the mark once and no extra CRLF.
        QTest::newRow("empty view") << "hi" << "" << false << QStringLiteral("» hi\r\n");
        QTest::newRow("after LF") << "hi" << "\n" << true << QStringLiteral("» hi\r\n");
        QTest::newRow("after CR") << "hi" << "\r" << true << QStringLiteral("» hi\r\n");
        QTest::newRow("mid line") << "hi" << "x" << true << QStringLiteral("\r\n» hi\r\n");
        QTest::newRow("ends in LF") << "a\nb\n" << "\n" << true << QStringLiteral("» a\nb\n");
    }
    void echo()
    {
        QFETCH(QString, text);
        QFETCH(QString, last);
        QFETCH(bool, viewHasText);
        QFETCH(QString, echo);
        QCOMPARE(UartSendText::EchoString(text, last, viewHasText), echo);
    }

    void convertBox()
    {
        const Encoding utf8 = Encoding::UTF8();
        // The line ending is converted before the bytes are spelled out: the CR becomes LF and
        // shows as 0A. Each byte is followed by a space, the last one too.
        const QString hex = UartSendText::ConvertBox(QStringLiteral("A\rB"), true, 2, utf8);
        QCOMPARE(hex, QStringLiteral("41 0A 42 "));
        QCOMPARE(UartSendText::ConvertBox(hex, false, 2, utf8), QStringLiteral("A\nB"));
        // A blank hex box converts to empty text.
        QCOMPARE(UartSendText::ConvertBox(QStringLiteral("  "), false, 0, utf8), QString());
    }

    void streamStartEmptiesAndKeepsOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
        UartSaveFile save;
        // Text added before Start is dropped: it shows up neither in the file nor in the length
        // checked below.
        save.AddStringToSaveFile(QStringLiteral("before start"));
        QVERIFY(save.Start(path));
        QCOMPARE(readAll(path), QByteArray());
        // This line takes 7 bytes (2 for the mark, 1 space, 2 letters, CRLF) and the next one 6,
        // which makes 13. The length already counts them before the flush and stays the same after
        // it.
        save.AddStringToSaveFile(QStringLiteral("» hi\r\n"));
        save.AddStringToSaveFile(QStringLiteral("« 中"));
        // Bytes, not characters: », « and 中 take 2, 2 and 3.
        QCOMPARE(save.GetFileLength(), uint64_t(13));
        QVERIFY(save.Flush());
        QCOMPARE(readAll(path), QStringLiteral("» hi\r\n« 中").toUtf8());
        QCOMPARE(save.GetFileLength(), uint64_t(readAll(path).size()));
        save.AddStringToSaveFile(QStringLiteral("tail"));
        // Stopping writes what is pending at once and forgets the file.
        QVERIFY(save.Stop());
        QVERIFY(!save.IsSet());
        QVERIFY(readAll(path).endsWith("tail"));
        save.AddStringToSaveFile(QStringLiteral("after stop"));
        QCOMPARE(save.PendingLength(), 0);
    }

    void failedAppendLosesNothing()
    {
        QTemporaryDir dir;
        const QString sub = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub));
        const QString path = sub + QStringLiteral("/rx.txt");
        UartSaveFile save;
        QVERIFY(save.Start(path));
        save.AddStringToSaveFile(QStringLiteral("keep me"));
        // With the folder gone the flush has to fail, and the 7 characters of "keep me" must stay
        // pending for a later try.
        QVERIFY(QDir(sub).removeRecursively());
        QVERIFY(!save.Flush());
        QCOMPARE(save.PendingLength(), 7);
        QVERIFY(!save.Start(path)); // the folder is gone: refused, old state kept
        QCOMPARE(save.PendingLength(), 7);
    }

    // A disk that fills during a write and then frees up: the bytes that reached
    // the file stay, only the rest goes on the next write, and the file ends
    // holding every line exactly once. The length shown counts the same bytes
    // all along.
    void fullDiskThatFreesUpKeepsEveryByteOnce_data()
    {
        QTest::addColumn<bool>("byStop");
        QTest::newRow("next flush") << false;
        QTest::newRow("stop") << true;
    }
    void fullDiskThatFreesUpKeepsEveryByteOnce()
    {
        QFETCH(bool, byStop);
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        // The ballast (40960 bytes) and the lines (3000 of 13 bytes, 39000 in all) must not fit on
        // the disk together, while the lines alone must. Otherwise the first flush would not stop
        // partway, or the last one could not finish.
        const QString ballast = disk.path() + QStringLiteral("/ballast");
        {
            QFile f(ballast);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(40 * 1024, 'b')), qint64(40 * 1024));
        }
        const QString path = disk.path() + QStringLiteral("/rx.txt");
        UartSaveFile save;
        QVERIFY(save.Start(path));
        QByteArray sent;
        for (int i = 0; i < 3000; ++i) {
            const QString line = QStringLiteral("%1 reading\n").arg(i, 4, 10, QLatin1Char('0'));
            sent += line.toUtf8();
            save.AddStringToSaveFile(line);
        }
        QCOMPARE(save.GetFileLength(), uint64_t(sent.size()));
        QVERIFY(!save.Flush());
        // Whatever reached the file has left the pending text: if 20000 bytes were written, 19000
        // remain, and the reported length is still 39000.
        const qint64 first = QFileInfo(path).size();
        QVERIFY2(first > 0 && first < sent.size(), qPrintable(QString::number(first)));
        QCOMPARE(save.PendingLength(), sent.size() - first);
        QCOMPARE(save.GetFileLength(), uint64_t(sent.size()));
        // Still full: nothing more goes, nothing is lost.
        QVERIFY(!save.Flush());
        QCOMPARE(save.PendingLength(), sent.size() - first);

        QVERIFY(QFile::remove(ballast));
        // New text has to land behind the kept remainder, which the comparison of the whole file
        // shows.
        save.AddStringToSaveFile(QStringLiteral("end"));
        sent += "end";
        QVERIFY(byStop ? save.Stop() : save.Flush());
        QCOMPARE(readAll(path), sent);
        // Stop forgets the file, so the length is compared only after a flush.
        if (!byStop)
            QCOMPARE(save.GetFileLength(), uint64_t(sent.size()));
    }

    void addFromManyThreads()
    {
        QTemporaryDir dir;
        UartSaveFile save;
        QVERIFY(save.Start(dir.filePath(QStringLiteral("rx.txt"))));
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t)
            threads << QThread::create([&save] {
                for (int i = 0; i < 1000; ++i)
                    save.AddStringToSaveFile(QStringLiteral("abcd"));
            });
        // All threads start before the first wait, so their adds can overlap. Each is waited for
        // before its deletion, because destroying a running QThread aborts the program, and the
        // lambdas use save by reference.
        for (auto *t : threads)
            t->start();
        for (auto *t : threads) {
            t->wait();
            delete t;
        }
        // Nothing was flushed, so all 16000 characters are still pending; a lost add would lower
        // the count.
        QCOMPARE(save.PendingLength(), 4 * 1000 * 4);
    }
};

QTEST_GUILESS_MAIN(TstUartSendText)
#include "tst_uartsendtext.moc"
