/*
 * Runs the built-in check and receive script texts through a real ChakraHost and compares what
 * comes out with worked values, then checks the layout of the texts themselves. Check scripts take
 * bytes and give bytes back through an optional buffer; receive scripts take text and act on a
 * RecordingTerminal registered as the page. Test slots with a _data partner run once per row of
 * it. initTestCase() has to succeed first, since the runs share one host.
 */
#include <QTest>

#include "RecordingTerminal.h"
#include "script-host/ChakraHost.h"
#include "script-host/jaCheckScriptStringTemplate.h"
#include "script-host/jsCheckScriptString.h"
#include "script-host/jsRecriceScriptTemplate.h"

class TestBuiltInScripts : public QObject
{
    Q_OBJECT

    ChakraHost host;

    // Three names map to fields and the rest are looked up by Name in the template list. An
    // unknown name gives a null string, which checkScripts() rejects before it runs anything.
    static QString checkText(const QString &which)
    {
        const jsCheckScriptString check;
        const jaCheckScriptStringTemplate templates;
        if (which == "EmptyCheck")
            return check.EmptyFunction;
        if (which == "ADD8")
            return check.ADD8;
        if (which == "CRC16-Modbus")
            return check.CRC16_Modbus;
        for (const JsTemplateType &t : templates.jsList) {
            if (t.Name == which)
                return t.Content;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(host.init(), QString("NoError"));
        host.InitNativeApi();
    }

    void checkScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
        QTest::newRow("ADD8 example") << "ADD8" << hex("1234") << hex("123446");
        QTest::newRow("ADD8 empty") << "ADD8" << QByteArray() << hex("00");
        // 0xff + 0x01 is 0x100; the sum byte keeps the low eight bits, 00.
        QTest::newRow("ADD8 wraps") << "ADD8" << hex("ff01") << hex("ff0100");
        QTest::newRow("CRC16 example") << "CRC16-Modbus" << hex("1234") << hex("12340cc7");
        // For these nine digits the CRC is 0x4b37, and it is appended low byte first, as 37 4b.
        QTest::newRow("CRC16 check string") << "CRC16-Modbus" << QByteArray("123456789")
                                            << QByteArray("123456789") + hex("374b");
        // With no bytes to fold in, the CRC's starting value 0xffff is the result.
        QTest::newRow("CRC16 empty") << "CRC16-Modbus" << QByteArray() << hex("ffff");
        QTest::newRow("ADD16 example") << "ADD16" << hex("010203") << hex("0102030006");
        // 300 bytes of 255 add up to 76500, which is 0x12ad4; the low 16 bits, 2ad4, are appended
        // high byte first, unlike the CRC.
        QTest::newRow("ADD16 keeps 16 bits") << "ADD16" << QByteArray(300, '\xff')
                                             << QByteArray(300, '\xff') + hex("2ad4");
        // 0x31 + 0x32 + 0x33 is 0x96, written as the two characters 9 and 6 in front of the line
        // end; CR and LF are not part of the sum.
        QTest::newRow("ADD8-ASCII CR LF") << "ADD8-ASCII" << QByteArray("123\r\n") << QByteArray("12396\r\n");
        QTest::newRow("ADD8-ASCII LF") << "ADD8-ASCII" << QByteArray("12\n") << QByteArray("1263\n");
        // The literal is split because a hex escape takes in the hex digits that follow it:
        // "\x0101" would be read as one escape.
        QTest::newRow("ADD8-ASCII two-digit padding") << "ADD8-ASCII" << hex("010a") << QByteArray("\x01" "01\n");
        // The checksum goes in where the data ends in LF; without it, even after a lone CR, the
        // bytes come back unchanged.
        QTest::newRow("ADD8-ASCII no line end") << "ADD8-ASCII" << QByteArray("123") << QByteArray("123");
        QTest::newRow("ADD8-ASCII CR only") << "ADD8-ASCII" << QByteArray("1\r") << QByteArray("1\r");
        QTest::newRow("ADD8-ASCII empty") << "ADD8-ASCII" << QByteArray() << QByteArray();
        QTest::newRow("ADD8-ASCII LF alone") << "ADD8-ASCII" << hex("0a") << hex("30300a");
        QTest::newRow("ADD8-ASCII CR LF alone") << "ADD8-ASCII" << hex("0d0a") << hex("30300d0a");
        // Three input bytes give four zero bytes: the input is not carried over.
        QTest::newRow("empty check text") << "EmptyCheck" << hex("aabbcc") << hex("00000000");
    }
    void checkScripts()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        const QString text = checkText(script);
        QVERIFY(!text.isEmpty());
        std::optional<QByteArray> buf;
        QCOMPARE(host.runScript(text, in, buf), QString("no error"));
        QVERIFY(buf.has_value());
        QCOMPARE(buf->toHex(' '), out.toHex(' '));
    }

    void receiveScripts()
    {
        using W = RecordingTerminal::Write;
        using S = RecordingTerminal::Send;
        const jsRecriceScriptTemplate texts;
        RecordingTerminal page;
        ChakraHost::SetUartPage(&page);

        host.runScript(texts.EmptyFunction, "abc");
        QCOMPARE(page.writes, (QList<W>{{"abc", QString()}}));
        QVERIFY(page.sends.isEmpty());

        page.writes.clear();
        host.runScript(texts.AddTimestamp, "abc");
        QCOMPARE(page.writes.size(), 2);
        QVERIFY(page.writes[0].text.endsWith("-> "));
        QVERIFY(page.writes[0].text.size() > 3); // the date and time come first
        QCOMPARE(page.writes[0].colour, QString("red"));
        QCOMPARE(page.writes[1], (W{"abc\r\n", QString()}));

        page.writes.clear();
        host.runScript(texts.Autopostback, "ab");
        QCOMPARE(page.writes, (QList<W>{{"ab", QString()}}));
        QCOMPARE(page.sends, (QList<S>{{"ab", false}}));

        page.writes.clear();
        page.sends.clear();
        // The script passes the page's display mode on as isHex, so the same text of script now
        // sends with the flag set.
        page.hexDisplay = true;
        host.runScript(texts.Autopostback, "41 42 ");
        QCOMPARE(page.writes, (QList<W>{{"41 42 ", QString()}}));
        QCOMPARE(page.sends, (QList<S>{{"41 42 ", true}}));
        ChakraHost::SetUartPage(nullptr);
    }

    void templateList()
    {
        const jaCheckScriptStringTemplate templates;
        QCOMPARE(templates.jsList.size(), 2);
        QCOMPARE(templates.jsList[0].Name, QString("ADD8-ASCII"));
        QCOMPARE(templates.jsList[0].Note, QString("Notes: ASCII ADD8  Character Format checksum"));
        QCOMPARE(templates.jsList[1].Name, QString("ADD16"));
        QCOMPARE(templates.jsList[1].Note, QString("Notes: Checksum 16 byte"));
    }

    void layout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("isCheck");
        const jsCheckScriptString check;
        const jsRecriceScriptTemplate receive;
        const jaCheckScriptStringTemplate templates;
        QTest::newRow("empty check") << check.EmptyFunction << "" << true;
        QTest::newRow("ADD8") << check.ADD8 << "Checksum 8 byte" << true;
        QTest::newRow("CRC16-Modbus") << check.CRC16_Modbus << "CRC16-Modbus" << true;
        QTest::newRow("ADD8-ASCII") << templates.jsList[0].Content << "ADD8-ASCII  Character Format checksum"
                                    << true;
        QTest::newRow("ADD16") << templates.jsList[1].Content << "Checksum 16 byte" << true;
        QTest::newRow("empty receive") << receive.EmptyFunction << "" << false;
        QTest::newRow("Add Timestamp") << receive.AddTimestamp << " Add Timestamp" << false;
        QTest::newRow("Auto postback") << receive.Autopostback << "Auto postback" << false;
    }
    void layout()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, isCheck);
        QVERIFY(!text.isEmpty());
        // Every line ends in CR LF: no bare CR or LF anywhere.
        QCOMPARE(text.count("\r\n"), text.count('\n'));
        // A lone LF makes the count above differ, a lone CR this one; both hold only when the two
        // occur as pairs.
        QCOMPARE(text.count("\r\n"), text.count('\r'));
        QVERIFY(text.endsWith("\r\n"));

        QStringList lines = text.split("\r\n");
        lines.removeLast(); // after the final CR LF
        QCOMPARE(lines.value(0), "/" + QString(32, '*'));
        QCOMPARE(lines.value(2), " * Notes: " + title);
        const QString end = " " + QString(31, '*') + "/";
        const qsizetype close = lines.indexOf(end);
        // indexOf() gives -1 when the closing line is not found, so this catches that as well as a
        // comment too short to hold the title line.
        QVERIFY(close > 2);
        for (qsizetype i = 1; i < close; ++i)
            QVERIFY2(lines[i].startsWith(" * "), qPrintable(lines[i]));
        QCOMPARE(lines.mid(1, close - 1).contains(QString::fromUtf8(" * Example：")), isCheck);
        QCOMPARE(lines.value(close + 1), QString());

        QCOMPARE(lines.value(close + 2), QString("(function main() {"));
        // The search starts at the opening line of main, so the check below fails both when
        // nothing is found (-1) and when nothing lies between.
        const qsizetype last = lines.indexOf("})();", close + 2);
        QVERIFY(last > close + 2);
        for (qsizetype i = close + 3; i < last; ++i)
            QVERIFY2(lines[i].startsWith(QString(8, ' ')), qPrintable(lines[i]));
        const QStringList tail = lines.mid(last + 1);
        // The last CR LF is already taken off, so this asks for one to four further empty lines
        // after the function.
        QVERIFY(tail.size() >= 1 && tail.size() <= 4);
        for (const QString &l : tail)
            QVERIFY(l.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBuiltInScripts)
#include "tst_builtin_scripts.moc"
