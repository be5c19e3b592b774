/*
 * Tests the conversions between bytes, text, hexadecimal text and numbers, mostly as tables where
 * a _data slot fills the rows that the slot of the same name then checks. Stream decoding has one
 * central rule: the end of a read that may still become a character is held in a carry and put
 * before the next read, so the text must not depend on where the reads were cut. UTF-8 is compared
 * with ICU over exhaustive short sequences and seeded random streams. The remaining slots cover
 * threads, encoding, hexadecimal forms, line breaks, locale and text size.
 */
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <clocale>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Velkin/foundation/ByteStreamDecoder.h"
#include "Velkin/foundation/TypeExtension.h"

#include <unicode/ucnv.h>

using Chunks = QList<QByteArray>;

class TestTypeExtension : public QObject
{
    Q_OBJECT
private slots:
    // Received bytes fed read by read: each read must give exactly the characters
    // complete so far, with a split character held back and completed next time.
    void decodesChunkedStreams_data()
    {
        QTest::addColumn<QString>("encoding");
        // Reads and texts run in parallel: texts[i] is what the decoder must return for reads[i]
        // alone, so an empty string means that the whole read was held back.
        QTest::addColumn<Chunks>("reads");
        QTest::addColumn<QStringList>("texts");

        // 41 gives "A" at once, while E4 B8 waits for its third byte. AD then completes 中, and 42
        // follows as "B".
        QTest::newRow("utf8 three-byte split")
            << "UTF-8" << Chunks{"\x41\xE4\xB8", "\xAD\x42"} << QStringList{"A", u"中B"_qs};
        QTest::newRow("utf8 four-byte split over three reads")
            << "UTF-8" << Chunks{"\xF0\x9F", "\x98", "\x80!"} << QStringList{"", "", u"😀!"_qs};
        // E4 B8 could be the start of a character, but the 41 behind it proves it broken. It
        // becomes one U+FFFD and nothing is carried over.
        QTest::newRow("utf8 ascii last: earlier broken sequence not held")
            << "UTF-8" << Chunks{"\xE4\xB8\x41"} << QStringList{u"\uFFFDA"_qs};
        QTest::newRow("utf8 stray continuation after ascii not held")
            << "UTF-8" << Chunks{"a\x80", "b"} << QStringList{u"a\uFFFD"_qs, "b"};
        QTest::newRow("utf8 bom kept")
            << "UTF-8" << Chunks{"\xEF\xBB", "\xBFhi"} << QStringList{"", u"\uFEFFhi"_qs};
        QTest::newRow("gb2312 lead byte split")
            << "GB2312" << Chunks{"\x41\xB0", "\xA1\x41"} << QStringList{"A", u"啊A"_qs};
        // The pair 81 40 lies outside the GB2312 set but inside code page 936, so this row fails
        // with a strict GB2312 converter.
        QTest::newRow("gb2312 is code page 936")
            << "GB2312" << Chunks{"\x81\x40"} << QStringList{u"丂"_qs};
        // A1 may be a lead or a trail byte, so the end of a read cannot be judged by its last
        // byte. Pairing from the start gives B0 A1 as 啊 and leaves the second B0 waiting.
        QTest::newRow("gb2312 pairs walked from the start")
            << "GB2312" << Chunks{"\xB0\xA1\xB0", "\xA1"} << QStringList{u"啊"_qs, u"啊"_qs};
        // The trail byte 40 is "@" in ASCII. If A4 were not carried over, the second read would
        // begin with "@" instead of completing 一.
        QTest::newRow("big5 split")
            << "BIG5" << Chunks{"\xA4", "\x40\xA4\x40"} << QStringList{"", u"一一"_qs};
        QTest::newRow("shift_jis half-width katakana is one byte")
            << "shift_jis" << Chunks{"\xB1\x82\xA0"} << QStringList{u"ｱあ"_qs};
        QTest::newRow("shift_jis trailing katakana not held")
            << "shift_jis" << Chunks{"\x41\xB1", "\x42"} << QStringList{u"Aｱ"_qs, "B"};
        QTest::newRow("shift_jis lead split, backslash stays")
            << "shift_jis" << Chunks{"\x5C\x82", "\xA0"} << QStringList{"\\", u"あ"_qs};
        // 81 is both a lead and a valid trail byte here. The first two form ＝, and the third waits
        // until 40 turns it into U+3000.
        QTest::newRow("shift_jis trail bytes in the lead range")
            << "shift_jis" << Chunks{"\x81\x81\x81", "\x40"} << QStringList{u"＝"_qs, u"\u3000"_qs};
        // The length is passed because the data holds zero bytes, at which a plain literal would
        // end. Units are two bytes, low byte first, so the fifth byte, 43, waits for its 00.
        QTest::newRow("unicode odd length")
            << "UNICODE" << Chunks{QByteArray("A\0B\0C", 5), QByteArray("\0", 1)}
            << QStringList{"AB", "C"};
        // 3D D8 is a complete 16-bit unit, D83D, but only the first half of a pair. It has to wait
        // for DE00, or the emoji would come out as two broken halves.
        QTest::newRow("unicode surrogate pair split")
            << "UNICODE" << Chunks{QByteArray("A\0\x3D\xD8", 4), QByteArray("\x00\xDE", 2)}
            << QStringList{"A", u"😀"_qs};
        // Three bytes are held here: the first half of the pair and one byte of the second. The
        // last byte alone then releases the whole character.
        QTest::newRow("unicode surrogate pair split after odd byte")
            << "UNICODE" << Chunks{QByteArray("\x3D\xD8\x00", 3), QByteArray("\xDE", 1)}
            << QStringList{"", u"😀"_qs};
        QTest::newRow("unicode bom kept")
            << "UNICODE" << Chunks{QByteArray("\xFF\xFE" "A\0", 4)} << QStringList{u"\uFEFFA"_qs};
        QTest::newRow("ascii high bytes are question marks")
            << "ASCII" << Chunks{"\x41\x80", "\xFF"} << QStringList{"A?", "?"};
        QTest::newRow("unknown encoding drops everything")
            << "EBCDIC" << Chunks{"abc"} << QStringList{""};
        QTest::newRow("empty read")
            << "UTF-8" << Chunks{""} << QStringList{""};
    }
    void decodesChunkedStreams()
    {
        QFETCH(QString, encoding);
        QFETCH(Chunks, reads);
        QFETCH(QStringList, texts);
        const Encoding enc = Encoding::FromName(encoding);
        ByteStreamDecoder decoder;
        // One decoder serves all reads of a row, since the carry lives in it between calls.
        for (int i = 0; i < reads.size(); ++i)
            QCOMPARE(decoder.Decode(reads[i], enc), texts[i]);
        // Each row ends on a complete character or on bytes already replaced or dropped, so
        // nothing may be left waiting.
        QVERIFY(decoder.Pending().isEmpty());
    }

    // The static form with the caller's own carry, as the Part's callers use it.
    void staticFormMovesIncompleteTailIntoCarry()
    {
        BytesBuffer carry;
        const QByteArray data("\x41\xE4\xB8");
        QCOMPARE(TypeExtension::ToString(data, Encoding::UTF8(), carry), QString("A"));
        // The incomplete tail is moved to the front of the carry and does not appear in the text,
        // so the caller must pass the same carry with the next read.
        QCOMPARE(carry.Length, 2);
        QCOMPARE(carry.Buffer[0], 0xE4);
        QCOMPARE(carry.Buffer[1], 0xB8);

        BytesBuffer none;
        // With a length of 0 the result is empty and the carry stays empty, although the pointer
        // leads to real data.
        QCOMPARE(TypeExtension::ToString(data.constData(), Encoding::UTF8(), 0, none), QString());
        QCOMPARE(none.Length, 0);
    }

    // The carry can never grow past its buffer, whatever the callers feed.
    void carryStaysBounded()
    {
        ByteStreamDecoder decoder;
        // E4 announces a three-byte character, so each new E4 breaks the one before it. Broken
        // leads must be turned into text and not pile up in the carry.
        for (int i = 0; i < 1000; ++i)
            decoder.Decode(QByteArray("\xE4"), Encoding::UTF8());
        QVERIFY(decoder.Pending().size() <= 6);
        BytesBuffer full;
        for (int i = 0; i < BytesBuffer::Capacity; ++i)
            QVERIFY(full.Append(1));
        // A full buffer refuses the byte by returning false, and Length stays at Capacity.
        QVERIFY(!full.Append(1));
        QCOMPARE(full.Length, BytesBuffer::Capacity);
    }

    void resetAndEncodingChangeDropTheCarry()
    {
        ByteStreamDecoder decoder;
        QCOMPARE(decoder.Decode(QByteArray("\xE4\xB8"), Encoding::UTF8()), QString());
        // Without the reset, AD would complete the held E4 B8 and give 中A; after it, AD is a stray
        // byte and becomes U+FFFD.
        decoder.Reset();
        // The literal is split because a hexadecimal escape takes in all hex digits that follow,
        // and "A" is one of them.
        QCOMPARE(decoder.Decode(QByteArray("\xAD" "A"), Encoding::UTF8()), u"\uFFFDA"_qs);

        QCOMPARE(decoder.Decode(QByteArray("\xB0"), Encoding::GB2312()), QString());
        // The B0 held for GB2312 means nothing in ASCII, so the change of encoding alone must drop
        // it, with no call to Reset.
        QCOMPARE(decoder.Decode(QByteArray("AB"), Encoding::ASCII()), QString("AB"));
    }

    // UTF-8 is decoded by hand; ICU's converter is the reference: every
    // sequence of up to four bytes drawn from the bytes where the rules change
    // (overlong forms, surrogates, the end of Unicode, stray and missing
    // continuations, cut-off ends), and long random streams of them read in
    // pieces split at every point, must give exactly ICU's text.
    void utf8DecodesAsIcu()
    {
        // The explicit length keeps the leading zero byte, which would otherwise end the array at
        // once.
        const QByteArray edges("\x00\x41\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xEC\xED\xEE\xEF"
                               "\xF0\xF1\xF3\xF4\xF5\xF7\xF8\xFB\xFC\xFD\xFE\xFF",
                               31);
        UErrorCode err = U_ZERO_ERROR;
        UConverter *icu = ucnv_open("UTF-8", &err);
        QVERIFY(U_SUCCESS(err));
        const auto icuText = [icu](const QByteArray &bytes) {
            // UTF-8 never gives more UTF-16 units than it has bytes, so twice the size plus two is
            // ample room for ICU's output.
            QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
            UErrorCode e = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(icu, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                            bytes.constData(), int32_t(bytes.size()), &e);
            out.truncate(U_SUCCESS(e) || e == U_STRING_NOT_TERMINATED_WARNING ? n : 0);
            return out;
        };
        const Encoding utf8 = Encoding::UTF8();
        QByteArray seq;
        int wrong = 0;
        QString firstWrong;
        // Each call checks the current sequence, then extends it by each of the 31 edge bytes.
        // Depth 4 gives 31 + 961 + 29791 + 923521 = 954304 sequences; the empty one is skipped. It
        // is a std::function because a lambda cannot call itself by its own name.
        const std::function<void(int)> every = [&](int left) {
            if (!seq.isEmpty() && utf8.GetString(seq) != icuText(seq) && wrong++ == 0)
                firstWrong = QString::fromLatin1(seq.toHex(' '));
            if (left == 0)
                return;
            for (const char b : edges) {
                seq.append(b);
                every(left - 1);
                // Taking the byte off again restores the sequence for the next edge byte, as all
                // levels share the same seq.
                seq.chop(1);
            }
        };
        every(4);
        // The differences are counted and reported once here, since a QVERIFY inside the lambda
        // would return from that one call and let the recursion go on.
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 sequences differ, first %2").arg(wrong).arg(firstWrong)));

        // The fixed seed gives the same streams on each run, so a failure can be repeated.
        QRandomGenerator rng(20270105);
        for (int round = 0; round < 200; ++round) {
            QByteArray stream;
            while (stream.size() < 300) {
                // Valid characters of every length between the edge bytes.
                switch (rng.bounded(4)) {
                case 0: stream += edges[rng.bounded(int(edges.size()))]; break;
                case 1: stream += "temperature=23.5 "; break;
                case 2: stream += QStringLiteral("中文€é").toUtf8(); break;
                default: stream += QStringLiteral("😀").toUtf8(); break;
                }
            }
            // Decoding in one go has no next read to wait for, so a cut-off end must come out as
            // replacement text, just as ICU gives it.
            QCOMPARE(utf8.GetString(stream), icuText(stream));
            // What looks like a character cut off at the end waits in the carry.
            ByteStreamDecoder one;
            const QString whole = one.Decode(stream, utf8);
            // The decoder keeps the cut-off end back, so ICU gets the stream without those pending
            // bytes.
            QCOMPARE(whole, icuText(stream.chopped(one.Pending().size())));
            for (qsizetype split = 1; split < stream.size(); ++split) {
                ByteStreamDecoder decoder;
                QString text = decoder.Decode(stream.left(split), utf8);
                text += decoder.Decode(stream.mid(split), utf8);
                // The pending bytes are compared too: a split that lost part of the tail could
                // still give the same text.
                if (text != whole || decoder.Pending() != one.Pending())
                    QFAIL(qPrintable(QStringLiteral("split at %1 of %2").arg(split).arg(QString::fromLatin1(stream.toHex(' ')))));
            }
        }
        ucnv_close(icu);
    }

    // The converters are per thread: decoding on several threads at once, broken
    // sequences included (they go through the converter's own state), gives every
    // thread the text one thread alone gets.
    void decodesOnManyThreadsAtOnce()
    {
        QByteArray utf8, big5;
        for (int i = 0; i < 300; ++i) {
            utf8 += QByteArray("\xE6\xB8\xA9=21.5 \xC3\x28\xF0\x9F\x98 \xE2\x82\xAC\r\n");
            big5 += QByteArray("\xA4\x40\xA4\x41=7 \xF9\xFE\xA3\xE1\x80\xFF\x41\r\n");
        }
        // The expected texts are made on this thread before any other starts, so they are the
        // single-threaded result.
        const QString expectUtf8 = Encoding::UTF8().GetString(utf8);
        const QString expectBig5 = Encoding::BIG5().GetString(big5);
        // Each thread counts in its own element and the vector is not resized, so no lock is
        // needed.
        std::vector<int> wrong(8, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // t is captured by value because the loop changes it while threads are already
            // running. The rest is captured by reference and outlives the threads, which are
            // joined below.
            threads.emplace_back([&, t] {
                // Odd threads decode Big5 and even ones UTF-8, so both converters are in use at
                // the same time.
                const bool odd = t & 1;
                const Encoding enc = odd ? Encoding::BIG5() : Encoding::UTF8();
                for (int round = 0; round < 200; ++round)
                    if (enc.GetString(odd ? big5 : utf8) != (odd ? expectBig5 : expectUtf8))
                        ++wrong[size_t(t)];
            });
        }
        for (auto &th : threads)
            th.join();
        QCOMPARE(wrong, std::vector<int>(8, 0));
    }

    void encodesText_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf8") << "UTF-8" << u"a中"_qs << QByteArray("a\xE4\xB8\xAD");
        // 😀 is two UTF-16 units but one character, so it gives a single "?" after the B0 A1 of 啊.
        QTest::newRow("gb2312 with unmappable") << "GB2312" << u"啊😀"_qs << QByteArray("\xB0\xA1?");
        QTest::newRow("unicode has no bom") << "UNICODE" << "A" << QByteArray("A\0", 2);
        QTest::newRow("shift_jis backslash") << "shift_jis" << "\\" << QByteArray("\\");
        QTest::newRow("big5") << "BIG5" << u"一"_qs << QByteArray("\xA4\x40");
        QTest::newRow("ascii one ? per character") << "ASCII" << u"é😀a"_qs << QByteArray("??a");
    }
    void encodesText()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TypeExtension::ToBytes(text, false, Encoding::FromName(encoding)), bytes);
    }

    void hexTextToBytes_data()
    {
        // isNull separates no result from an empty one: "" gives no value, while a lone line break
        // gives a value with no bytes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pairs with blank") << "01 ab" << false << QByteArray("\x01\xAB");
        // Digits are taken in pairs: "12" gives 12, and the 3 left without a partner is dropped.
        QTest::newRow("odd digit ignored") << "123" << false << QByteArray("\x12");
        QTest::newRow("only a line break") << "\r\n" << false << QByteArray();
        // Blanks and line breaks are skipped before pairing, even inside a pair: the digits F, F,
        // 0, 1 give FF 01.
        QTest::newRow("breaks between digits") << "F\r\nF 0\n1" << false << QByteArray("\xFF\x01");
        QTest::newRow("empty is null") << "" << true << QByteArray();
        // Not rejected: 'x' counts as 255, so 0x gives 0*16+255 kept to 8 bits.
        QTest::newRow("illegal digit") << "0x" << false << QByteArray("\xFF");
    }
    void hexTextToBytes()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QFETCH(QByteArray, bytes);
        const auto result = TypeExtension::HexStringToBytes(text);
        QCOMPARE(!result.has_value(), isNull);
        if (result)
            QCOMPARE(*result, bytes);
    }

    void hexForms()
    {
        QCOMPARE(TypeExtension::ToBytes(QString(), true, Encoding::UTF8()), QByteArray());
        // Hexadecimal input gives its bytes even with a default-constructed Encoding.
        QCOMPARE(TypeExtension::ToBytes(u"0a FF", true, Encoding()), QByteArray("\x0A\xFF"));
        const QByteArray data("\x0A\xFF");
        QCOMPARE(TypeExtension::ToHexString(data, 2), QString("0A FF "));
        QCOMPARE(TypeExtension::ToHexString(data, 1), QString("0A "));
        QCOMPARE(TypeExtension::ToHexString(data, 50), QString("0A FF ")); // clamped
        QCOMPARE(TypeExtension::ToHexString(data, 0), QString());
        // The text is encoded first, so one character can give several pairs. Each pair is
        // followed by a blank, the last one included.
        QCOMPARE(TypeExtension::ToHexString(u"中"_qs, Encoding::UTF8()), QString("E4 B8 AD "));
        QCOMPARE(TypeExtension::ToHexString(QString(), Encoding::UTF8()), QString());
        QCOMPARE(TypeExtension::HexStringToString(u"E4 B8 AD 41", Encoding::UTF8()), u"中A"_qs);
        QCOMPARE(TypeExtension::HexStringToString(u"", Encoding::UTF8()), QString());
        QCOMPARE(TypeExtension::HexToDecimal('f'), 15);
        // 255 marks a character that is no hexadecimal digit. It is returned as a value, not
        // thrown, so callers have to compare for it.
        QCOMPARE(TypeExtension::HexToDecimal('G'), 255);
    }

    // The receive road appends each read's hexadecimal text to text already there
    // (and into memory used before): the same "XX " text as one conversion of all.
    void appendHexString_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArrayList>("reads");
        QTest::newRow("nothing") << QString() << QByteArrayList{QByteArray()};
        QTest::newRow("one byte") << QString() << QByteArrayList{QByteArray("\x7f", 1)};
        QTest::newRow("lowest and highest") << QString() << QByteArrayList{QByteArray("\x00\xff\x00", 3)};
        QTest::newRow("line ends stay digits") << QString() << QByteArrayList{QByteArray("a\r\nb\n\r", 6)};
        QTest::newRow("after a line ending") << QStringLiteral("\r\n") << QByteArrayList{QByteArray("\x10", 1)};
        QTest::newRow("after an echo marker") << QStringLiteral("« ") << QByteArrayList{QByteArray("\xab\xcd", 2)};
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        QTest::newRow("every value, split mid-way") << QString() << QByteArrayList{all.left(77), all.mid(77)};
        // The pieces are 1, 0, 200, 0 and 55 bytes, 256 in all; an empty read must add nothing,
        // not even a blank.
        QTest::newRow("split with empty reads between")
            << QString() << QByteArrayList{all.left(1), QByteArray(), all.mid(1, 200), QByteArray(), all.mid(201)};
    }
    void appendHexString()
    {
        QFETCH(QString, before);
        QFETCH(QByteArrayList, reads);
        const QByteArray bytes = reads.join();
        QString expected = before;
        // The cast to unsigned char matters where char is signed: FF would otherwise widen to
        // FFFFFFFF and print eight digits.
        for (char b : bytes)
            expected += QString::asprintf("%02X ", unsigned(static_cast<unsigned char>(b)));
        QString out = before;
        for (const QByteArray &r : reads)
            TypeExtension::AppendHexString(out, r.constData(), r.size());
        QCOMPARE(out, expected);
        // Written again into the same memory, as the receive road reuses its text.
        out.resize(0);
        // Appending fills out's own memory again, whereas assigning before would make out share
        // that string's buffer.
        out += before;
        for (const QByteArray &r : reads)
            TypeExtension::AppendHexString(out, r.constData(), r.size());
        QCOMPARE(out, expected);
        // ToHexString starts from nothing, so the text that stood before is cut off the expected
        // value.
        QCOMPARE(TypeExtension::ToHexString(bytes, bytes.size()), expected.mid(before.size()));
    }

    void textChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("legalHex");
        QTest::addColumn<bool>("number");
        // Empty text has no illegal digit, so it passes as hexadecimal, but a number needs at
        // least one digit.
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("0x12") << "0x12" << false << false;
        QTest::newRow("hex with breaks") << "0A\r\nff 1" << true << false;
        QTest::newRow("digits") << "0123" << true << true;
        // One line feed at the very end is tolerated in a number; the next two rows show that a
        // second one, or one without digits, is not.
        QTest::newRow("digits and final line feed") << "12\n" << true << true;
        QTest::newRow("two final line feeds") << "12\n\n" << true << false;
        QTest::newRow("only a line feed") << "\n" << true << false;
        // Unicode counts this character as a digit, so a check built on QChar::isDigit would
        // wrongly accept it.
        QTest::newRow("full-width digit") << u"１"_qs << false << false;
        QTest::newRow("minus") << "-1" << false << false;
    }
    void textChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, legalHex);
        QFETCH(bool, number);
        QCOMPARE(TypeExtension::IsLegalHex(text), legalHex);
        QCOMPARE(TypeExtension::IsNumber(text), number);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("bare cr") << "a\rb" << "a\r\nb";
        // A single CRLF anywhere leaves the whole text unchanged, the bare CR before it included.
        // Without one, each bare CR becomes CRLF.
        QTest::newRow("has crlf") << "a\rb\r\n" << "a\rb\r\n";
        QTest::newRow("no cr") << "a\nb" << "a\nb";
        QTest::newRow("two bare cr") << "\r\r" << "\r\n\r\n";
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(TypeExtension::DetectionCRLF(text), result);
    }

    // A locale with a decimal comma must not change what a number means.
    void numbersParseInTheCLocale()
    {
        // A default-constructed QLocale copies the current default, so this has to come before
        // setDefault to be of use for restoring it.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Despite its name, old holds the answer for the German locale: null if the system lacks
        // it. The C library's locale is then unchanged and the checks run under Qt's German
        // default alone.
        const char *old = std::setlocale(LC_ALL, "de_DE.UTF-8");
        QCOMPARE(TypeExtension::ToDouble(u"1.5"), 1.5);
        QCOMPARE(TypeExtension::ToDouble(u" -2e3 "), -2000.0);
        // A value too small for a double becomes 0, while one too large, such as 1e400 below,
        // throws out_of_range.
        QCOMPARE(TypeExtension::ToDouble(u"1e-400"), 0.0);
        QCOMPARE(TypeExtension::ToInt(u"+42"), 42);
        QCOMPARE(TypeExtension::ToInt(u" -7"), -7);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TypeExtension::ToDouble(u"1,5"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TypeExtension::ToInt(u"1.5"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TypeExtension::ToInt(u""));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TypeExtension::ToInt(u"+-1"));
        // 2147483648 is one above the largest 32-bit int, so it is well formed but out of range,
        // unlike the invalid texts above.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, TypeExtension::ToInt(u"2147483648"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, TypeExtension::ToDouble(u"1e400"));
        if (old)
            std::setlocale(LC_ALL, "C");
        QLocale::setDefault(before);
    }

    void textExtentGrowsWithTextAndFont()
    {
        // Sizes are compared with each other and not with fixed numbers, because they depend on
        // the fonts installed.
        const QRectF one = TypeExtension::GetTextExtent("8", 12);
        const QRectF three = TypeExtension::GetTextExtent("888", 12);
        const QRectF big = TypeExtension::GetTextExtent("8", 24);
        QVERIFY(one.width() > 0 && one.height() > 0);
        QVERIFY(three.width() > one.width());
        QVERIFY(big.height() > one.height());
        // Wrapped inside a narrow box the text grows in height, not width.
        const QRectF wrapped = TypeExtension::GetTextExtent("88 88 88 88", 12, QString(), 20, 100);
        QVERIFY(wrapped.height() > one.height());
    }
};

// Measuring text needs Qt's font system, so the test runs with a GUI application object.
QTEST_MAIN(TestTypeExtension)
#include "tst_typeextension.moc"
