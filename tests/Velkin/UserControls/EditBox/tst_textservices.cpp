// The text model on its own: conversion, layout, trimming and colours.
#include "FakeMeasurer.h"
#include "Velkin/UserControls/EditBox/CharConvert.h"
#include "Velkin/UserControls/EditBox/ColorRuns.h"
#include "Velkin/UserControls/EditBox/LineLayout.h"
#include "Velkin/UserControls/EditBox/PieceRunner.h"
#include "Velkin/UserControls/EditBox/TextServices.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr char32_t Wide = U'W'; // 150 units: wider than the 100-unit area

// Spacing is zero and ordinary characters are 10 units wide, so results can be counted by hand:
// nine fit in 100, as a tenth would reach 100 and a line must stay below its area's width.
std::unique_ptr<TextServices> makeModel(double width = 100)
{
    auto m = std::make_unique<TextServices>(std::make_shared<FakeMeasurer>(QHash<char32_t, float>{{Wide, 150}}));
    m->SetLineSpacing(0);
    m->TextUISize = QSizeF(width, 200);
    return m;
}

// GetTextStr writes each line break as CR LF; turning it back into one LF lets the expected lines
// be written as the model counts them.
QStringList lineTexts(TextServices &m)
{
    QStringList out;
    for (int i = 0; i < m.LinesLength(); ++i) {
        const LineType l = m.LineAt(i);
        out << m.GetTextStr({int(l.Start), int(l.End())}).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return out;
}

// Copies the lines out, so that a whole layout can be compared with another by one ==.
std::vector<LineType> allLines(const TextServices &m)
{
    std::vector<LineType> v;
    for (int i = 0; i < m.LinesLength(); ++i)
        v.push_back(m.LineAt(i));
    return v;
}

std::vector<char32_t> codes(const TextServices &m)
{
    std::vector<char32_t> v;
    for (int i = 0; i < m.TextLength(); ++i)
        v.push_back(m.CodeAt(i));
    return v;
}

// After the replacement a break is one character again, so for text without surrogate pairs an
// index into this string is also an index into the model.
QString codePoints(TextServices &m)
{
    return m.GetTextStr().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The layout rule one character at a time, as plainly as it can be written: the
// view's faster layouts must give exactly these lines.
std::vector<LineType> plainLayout(TextServices &m)
{
    const LineLayout::TextView text = m.View();
    const LineLayout::Params p = m.LayoutParams();
    UnicodeSize &sizes = m.Sizes();
    std::vector<LineType> lines{LineType{0, 0, 0}};
    for (qint64 i = 0; i < text.End(); ++i) {
        LineType &l = lines.back();
        const char32_t c = text.At(i);
        if (c == '\n') {
            ++l.Length;
            lines.push_back(LineType{i + 1, 0, 0});
            continue;
        }
        const float adv = sizes.Width(c) + p.CharacterSpacing;
        if (l.Length == 0 || (l.Width + adv < p.AreaWidth && l.Length < LineLayout::MaxLineChars)) {
            ++l.Length;
            l.Width += adv;
            continue;
        }
        qint64 blank = -1;
        for (qint64 j = l.End() - 1; p.IsIntelligentbreak && j >= l.Start + 2; --j) {
            if (text.At(j) == ' ') {
                blank = j;
                break;
            }
        }
        const char32_t last = text.At(l.End() - 1);
        if (blank >= 0 && last < 255 && last != ' ') {
            l.Length = int(blank + 1 - l.Start);
            l.Width = LineLayout::Advances(text, l.Start, blank + 1, sizes, p.CharacterSpacing);
            i = blank + 1;
            lines.push_back(LineType{i, 1, sizes.Width(text.At(i)) + p.CharacterSpacing});
            continue;
        }
        lines.push_back(LineType{i, 1, adv});
    }
    return lines;
}

// The conversion rule one UTF-16 unit at a time, as plainly as it can be written:
// a pair is one code point, a lone half stays, code points of planes without a
// size entry go; on the append path CR LF, CR and VT are one line feed and FF
// goes, and a LF right after the previous text's CR goes too.
std::vector<char32_t> plainConvert(const QString &s, bool rewriteBreaks, bool afterCr = false)
{
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (rewriteBreaks && u == '\n' && i == 0 && afterCr)
            continue;
        if (rewriteBreaks && u == '\r') {
            if (i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
            out.push_back('\n');
        } else if (rewriteBreaks && u == '\v') {
            out.push_back('\n');
        } else if (rewriteBreaks && u == '\f') {
        } else if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(u, s[i + 1].unicode());
            ++i;
            const char32_t plane = c >> 16;
            if (plane <= 2 || plane == 14)
                out.push_back(c);
        } else {
            out.push_back(u);
        }
    }
    return out;
}

QString describe(const std::vector<char32_t> &v)
{
    QStringList parts;
    for (char32_t c : v)
        parts << QString::number(uint(c), 16);
    return parts.join(' ');
}

// Every unit class the conversion tells apart.
QString unitClasses()
{
    QString s = QStringLiteral("aZ~ \t\x7f");
    s += QChar(0x80);
    s += QChar(0x9F);
    s += QChar(0xD7FF); // the last unit that stands for itself below the surrogates
    s += QChar(0xE000);
    s += QChar(0xFFFF);
    s += QChar(0x1F);
    s += QChar(0);
    s += QChar(0x1B);
    s += QString::fromUcs4(U"\u4E00\u3042\U0001F600\U00020000\U000E0100\U00030000\U000F0000\U0010FFFF");
    s += QChar(0xD800);
    s += QChar(0xDBFF);
    s += QChar(0xDC00);
    s += QChar(0xDFFF);
    s += QStringLiteral("\r\n\r\r\n\n\v\f");
    return s;
}
} // namespace

class TestTextServices : public QObject
{
    Q_OBJECT
private slots:
    void convert_data()
    {
        // Each string in the list is one append, so a row can split a CR LF pair between two of
        // them.
        QTest::addColumn<QStringList>("appends");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lines");
        QTest::newRow("cr then lf across appends") << QStringList{"a\r", "\nb"} << "a\nb" << 2;
        // CR LF, a lone CR and a vertical tab each become one break, while the form feed
        // disappears without one, which leaves w and v on the same line.
        QTest::newRow("every break form") << QStringList{"x\r\ny\rz\vw\fv"} << "x\ny\nz\nwv" << 4;
        // The remembered CR swallows one LF only. The second append is used up by it, and the LF
        // of the third is a break of its own.
        QTest::newRow("cr, lf, lf keeps the second break") << QStringList{"a\r", "\n", "\nb"} << "a\n\nb" << 3;
        QTest::newRow("lf not after cr stays") << QStringList{"a", "\nb"} << "a\nb" << 2;
        QTest::newRow("trailing break gives an empty line") << QStringList{"abc\n"} << "abc\n" << 2;
        QTest::newRow("plane 3 and 15 dropped, 14 kept")
            << QStringList{QString::fromUcs4(U"a\U00030000b\U000F0000c\U000E0100d")} << QString::fromUcs4(U"abc\U000E0100d")
            << 1;
        // Surrogates without a partner pass through as single characters and come out unchanged;
        // they are neither dropped nor replaced.
        QTest::newRow("lone surrogates kept")
            << QStringList{QString(QChar(0xD800)) + "x" + QChar(0xDC00)} << QString(QChar(0xD800)) + "x" + QChar(0xDC00)
            << 1;
    }
    void convert()
    {
        QFETCH(QStringList, appends);
        QFETCH(QString, expected);
        QFETCH(int, lines);
        auto m = makeModel(1000);
        for (const QString &s : appends) {
            // The length before the append is where the new text begins, and the layout is updated
            // from there.
            const int start = m->TextLength();
            m->AppendText(s);
            QVERIFY(m->UpdataLines(start));
        }
        QCOMPARE(codePoints(*m), expected);
        QCOMPARE(m->LinesLength(), lines);
    }

    // Clear() empties the text but not the memory of a received CR. The LF that follows is still
    // the second half of that pair, so just "b" remains.
    void carryIsKeptAcrossClear()
    {
        auto m = makeModel();
        m->AppendText("a\r");
        m->Clear();
        m->AppendText("\nb");
        QCOMPARE(codePoints(*m), QString("b"));
    }

    // InsertText is the path of typed text and AppendText that of received text. The typed LF
    // makes a second break, and the later received LF is swallowed by the CR from before the
    // typing.
    void typedTextNeitherReadsNorWritesTheCarry()
    {
        auto m = makeModel();
        m->AppendText("a\r");
        // Enter typed after a received CR is a line break of its own...
        m->InsertText({m->TextLength(), m->TextLength()}, "\n");
        QCOMPARE(codePoints(*m), QString("a\n\n"));
        // ...and the carry still belongs to the received stream.
        m->AppendText("\nb");
        QCOMPARE(codePoints(*m), QString("a\n\nb"));
    }

    // The conversion equals the plain rule for each kind of text, with each
    // special unit at every place of a block of eight (the fast path's width) and
    // in the tail after the last full block, on both paths.
    void conversionEqualsThePlainRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
        QTest::newRow("hex") << QStringLiteral("0A 1B 2C 3D 4E 5F 60 71 82 93 A4 B5 C6 D7 E8 F9 ");
        QTest::newRow("cjk") << QString::fromUcs4(U"温度=21.5，状态=运行；電壓 3.30V ひらがな カタカナ");
        QTest::newRow("surrogate pairs") << QString::fromUcs4(U"a\U0001F600b\U0001F4A9\U00020BB7c\U000E0100d");
        QTest::newRow("dropped planes") << QString::fromUcs4(U"x\U00030000y\U000F0000z\U0010FFFF");
        QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + "a" + QChar(0xDC00) + "b" + QChar(0xDBFF)
                                                + QChar(0xDBFF) + QChar(0xDFFF) + QChar(0xDFFF) + QChar(0xD83D);
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\rc\nd\r\r\ne\n\rf\vg\fh\r");
        QTest::newRow("tabs and controls") << QStringLiteral("a\tb") + QChar(0) + QChar(7) + QChar(0x1B) + "[0m"
                                                  + QChar(0x1F) + QChar(0x7F) + QChar(0x85) + QChar(0x9F) + "z";
        QTest::newRow("edges of the plain range") << QString(QChar(0x1F)) + QChar(0x20) + QChar(0xD7FF) + QChar(0xD800)
                                                          + QChar(0xDFFF) + QChar(0xE000) + QChar(0xFFFE) + QChar(0xFFFF);
        QTest::newRow("every class") << unitClasses();
    }
    void conversionEqualsThePlainRule()
    {
        QFETCH(QString, text);
        for (int lead = 0; lead <= 9; ++lead) {
            for (int trail : {0, 1, 7, 8, 17}) {
                const QString s = QString(lead, QChar('x')) + text + QString(trail, QChar('y'));
                for (bool rewrite : {false, true}) {
                    std::vector<char32_t> got;
                    CharConvert::Append(s, got, rewrite);
                    const std::vector<char32_t> want = plainConvert(s, rewrite);
                    if (got != want)
                        QFAIL(qPrintable(QString("lead %1 trail %2 rewrite %3:\n got %4\nwant %5")
                                             .arg(lead).arg(trail).arg(rewrite).arg(describe(got), describe(want))));
                }
                // One special unit moved through a plain block, one place at a time.
                for (QChar special : text) {
                    QString one = QString(24, QChar('p'));
                    one[lead + 8] = special;
                    std::vector<char32_t> got;
                    CharConvert::Append(one, got, true);
                    QCOMPARE(describe(got), describe(plainConvert(one, true)));
                }
            }
        }
    }

    // A received stream cut at every place gives what the plain rule gives for its
    // pieces: a CR LF across the cut is one line break, a pair cut in two stays two
    // lone halves. Appending to a buffer that already holds text keeps that text.
    void receivedAtEverySplitEqualsThePlainRule()
    {
        const QString s = QStringLiteral("ab\r\ncd") + unitClasses() + QStringLiteral("efgh\r") + unitClasses()
                          + QString::fromUcs4(U"\U0001F600ijklmnopq\r\n");
        for (qsizetype cut = 0; cut <= s.size(); ++cut) {
            const QString a = s.left(cut), b = s.mid(cut);
            std::vector<char32_t> got{U'#'};
            char16_t carry = 0;
            CharConvert::AppendReceived(a, carry, got);
            CharConvert::AppendReceived(b, carry, got);
            std::vector<char32_t> want{U'#'};
            const std::vector<char32_t> wa = plainConvert(a, true);
            const std::vector<char32_t> wb = plainConvert(b, true, a.endsWith('\r'));
            want.insert(want.end(), wa.begin(), wa.end());
            want.insert(want.end(), wb.begin(), wb.end());
            if (got != want)
                QFAIL(qPrintable(QString("cut at %1:\n got %2\nwant %3").arg(cut).arg(describe(got), describe(want))));
            QCOMPARE(carry, b.isEmpty() ? (a.isEmpty() ? char16_t(0) : a.back().unicode()) : b.back().unicode());
        }
    }

    // Random texts from every unit class, short and long (the long ones go in
    // pieces on the pool): both equal the plain rule.
    void randomTextsEqualThePlainRule()
    {
        QRandomGenerator rng(20270105);
        const QString classes = unitClasses() + QStringLiteral("abcdefgh      ");
        for (int round = 0; round < 300; ++round) {
            QString s;
            const int n = round < 290 ? int(rng.bounded(200)) : 20000 + int(rng.bounded(20000));
            while (s.size() < n) {
                // Mostly plain runs, as received text is.
                if (rng.bounded(4) == 0)
                    s += classes[int(rng.bounded(classes.size()))];
                else
                    s += QString(int(rng.bounded(20)), QChar(char16_t('A' + rng.bounded(26))));
            }
            for (bool parallel : {false, true}) {
                std::vector<char32_t> got;
                char16_t carry = 0;
                CharConvert::AppendReceived(s, carry, got, parallel);
                const std::vector<char32_t> want = plainConvert(s, true);
                if (got != want)
                    QFAIL(qPrintable(QString("round %1 (%2 units, parallel %3) differs").arg(round).arg(s.size()).arg(parallel)));
            }
        }
    }

    // A batch converted straight into the text gives what the pooled path's copy
    // and the plain rules give, wherever the end of a chunk of the text falls in
    // it and wherever the batch is cut into its two texts: the characters, their
    // colours, the lines and the carry into the next text.
    void appendInPlaceEqualsThePooledPath()
    {
        const QString step = QStringLiteral("ab\r\ncd ") + unitClasses() + QString::fromUcs4(U"ef \U0001F600\r")
                             + QStringLiteral("\ngh\r");
        auto batch = [&](qsizetype prefix, qsizetype cut, bool inPlace) {
            auto m = makeModel(100);
            m->AppendText(QString(prefix, QChar('p')), QColor(Qt::red));
            m->UpdataLines(0);
            // The batch's first text ends the colour before it.
            std::vector<TxtStringType> texts(2);
            texts[0].Txt = step.left(cut);
            texts[1].Txt = step.mid(cut);
            texts[1].Foreground = QColor(Qt::red);
            const int added = inPlace ? m->AppendTexts(texts)
                                      : m->CommitAppend(TextServices::RunAppend(m->PrepareAppend(texts)));
            return std::make_pair(std::move(m), added);
        };
        auto check = [&](qsizetype prefix, qsizetype cut) {
            const QString where = QString("prefix %1, cut %2").arg(prefix).arg(cut);
            auto [m, added] = batch(prefix, cut, true);
            auto [pooled, pooledAdded] = batch(prefix, cut, false);
            std::vector<char32_t> want(std::size_t(prefix), U'p');
            const QString a = step.left(cut), b = step.mid(cut);
            const std::vector<char32_t> wa = plainConvert(a, true), wb = plainConvert(b, true, a.endsWith('\r'));
            want.insert(want.end(), wa.begin(), wa.end());
            want.insert(want.end(), wb.begin(), wb.end());
            if (codes(*m) != want || codes(*pooled) != want)
                QFAIL(qPrintable(where + ": characters differ"));
            QCOMPARE(added, int(want.size() - std::size_t(prefix)));
            QCOMPARE(pooledAdded, added);
            if (allLines(*m) != plainLayout(*m) || allLines(*pooled) != allLines(*m))
                QFAIL(qPrintable(where + ": lines differ"));
            for (int i = std::max(0, int(prefix) - 2); i < m->TextLength(); ++i) {
                const bool red = i < int(prefix) || i >= int(prefix + qsizetype(wa.size()));
                std::optional<QRgb> colour;
                if (red)
                    colour = QColor(Qt::red).rgba();
                if (m->ColorAt(i) != colour || pooled->ColorAt(i) != colour)
                    QFAIL(qPrintable(where + QString(": colour of %1 differs").arg(i)));
            }
            // The step ends in CR: a LF that starts the next text is part of it.
            m->AppendText("\nz");
            QCOMPARE(m->CodeAt(m->TextLength() - 1), char32_t('z'));
            QCOMPARE(m->CodeAt(m->TextLength() - 2), char32_t('\n'));
            QCOMPARE(m->TextLength(), int(want.size()) + 1);
        };
        for (qsizetype k = -2; k <= step.size() + 1; ++k)
            check(CharStore::ChunkSize - k, 0);
        for (qsizetype cut = 0; cut <= step.size(); ++cut) {
            check(CharStore::ChunkSize - 7, cut);
            check(5, cut);
        }
    }

    // A text that grows asks for a new chunk's pages at once rather than taking
    // a page fault for each of them as it fills the chunk.
    void newChunkPagesAreThereAtOnce()
    {
        const long page = sysconf(_SC_PAGESIZE);
        std::vector<char> probe(std::size_t(page) * 2);
        const std::uintptr_t probePage = (reinterpret_cast<std::uintptr_t>(probe.data()) + std::uintptr_t(page) - 1)
                                         & ~std::uintptr_t(page - 1);
        if (madvise(reinterpret_cast<void *>(probePage), std::size_t(page), MADV_POPULATE_WRITE) != 0)
            QSKIP("this kernel cannot populate pages on request");
        CharStore store;
        const char32_t one = U'a';
        store.append(&one, 1);
        QCOMPARE(store.size(), 1);
        const auto chunk = reinterpret_cast<std::uintptr_t>(store.Chunks()[0]);
        const std::uintptr_t from = (chunk + std::uintptr_t(page) - 1) & ~std::uintptr_t(page - 1);
        const std::uintptr_t to = (chunk + std::uintptr_t(store.ChunkBytes(0))) & ~std::uintptr_t(page - 1);
        std::vector<unsigned char> resident((to - from) / std::uintptr_t(page));
        QCOMPARE(mincore(reinterpret_cast<void *>(from), to - from, resident.data()), 0);
        const auto missing = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); });
        QCOMPARE(missing, 0);
    }

    // Characters below U+0100 take a byte each until their chunk meets one that
    // does not: a received stream of ASCII or hexadecimal takes a quarter of the
    // memory.
    void oneByteCharactersTakeOneByteEach()
    {
        CharStore store;
        const std::vector<char32_t> ascii(std::size_t(CharStore::ChunkSize * 8), U'A');
        store.append(ascii.data(), qint64(ascii.size()));
        QCOMPARE(store.capacityBytes(), 8 * CharStore::ChunkSize);
        const char32_t latin1[] = {U'\u00e9', U'\u00ff', 0};
        store.append(latin1, 3);
        QCOMPARE(store.capacityBytes(), 9 * CharStore::ChunkSize);
        // One character that needs more makes its chunk, and only its chunk, wide.
        const char32_t cjk = U'\u4e00';
        store.append(&cjk, 1);
        QCOMPARE(store.capacityBytes(), 8 * CharStore::ChunkSize + CharStore::ChunkSize * qint64(sizeof(char32_t)));
        QCOMPARE(store[8 * CharStore::ChunkSize], U'\u00e9');
        QCOMPARE(store[8 * CharStore::ChunkSize + 3], U'\u4e00');
    }

    // Through appends that widen a chunk anywhere in it, front drops, truncation,
    // inserts and erases, the store reads back what went in, one character at a
    // time, as copies, and through a layout view.
    void storeReadsBackWhatWentIn()
    {
        QRandomGenerator rng(20270105);
        CharStore store;
        std::vector<char32_t> want;
        auto randomRun = [&](qint64 n) {
            std::vector<char32_t> r(std::size_t(std::max<qint64>(n, 1)));
            const bool wide = rng.bounded(3) == 0;
            for (char32_t &c : r) {
                const quint32 k = rng.bounded(200);
                if (wide && k == 0)
                    c = char32_t(0x4e00 + rng.bounded(64));
                else if (k < 4)
                    c = char32_t(0xe0 + k); // Latin-1: still one byte
                else
                    c = k == 5 ? U'\n' : char32_t('0' + k % 43);
            }
            return r;
        };
        auto check = [&](int step) {
            const QString where = QString("step %1, %2 characters").arg(step).arg(want.size());
            if (store.size() != qint64(want.size()))
                QFAIL(qPrintable(where + ": sizes differ"));
            const LineLayout::TextView view{store.Chunks(), store.Wide(), CharStore::Shift, CharStore::Mask,
                                            store.Head(), 0, store.size()};
            for (qint64 i = 0; i < store.size(); ++i) {
                if (store[i] != want[std::size_t(i)] || view.At(i) != want[std::size_t(i)])
                    QFAIL(qPrintable(where + QString(": character %1 differs").arg(i)));
            }
            for (qint64 i = 0; i < store.size(); i = view.RunEnd(i)) {
                const qint64 end = std::min(view.End(), view.RunEnd(i));
                for (qint64 j = i; j < end; ++j) {
                    const char32_t c = view.IsWide(i) ? view.Ptr(i)[j - i] : view.Bytes(i)[j - i];
                    if (c != want[std::size_t(j)])
                        QFAIL(qPrintable(where + QString(": run at %1 differs").arg(i)));
                }
            }
            const qint64 a = store.empty() ? 0 : qint64(rng.bounded(quint32(store.size())));
            const qint64 b = a + qint64(rng.bounded(quint32(store.size() - a + 1)));
            if (store.slice(a, b) != std::vector<char32_t>(want.begin() + a, want.begin() + b))
                QFAIL(qPrintable(where + QString(": copy of [%1, %2) differs").arg(a).arg(b)));
        };
        // A wide character at every kind of place in a chunk that holds bytes.
        for (qint64 at : {qint64(0), qint64(1), qint64(15), qint64(16), qint64(17), CharStore::ChunkSize - 1}) {
            store.clear();
            want.assign(std::size_t(at), U'x');
            want.push_back(U'\u4e00');
            want.insert(want.end(), 40, U'y');
            store.append(want.data(), at);
            store.append(want.data() + at, qint64(want.size()) - at);
            check(-int(at));
            QCOMPARE(store.Wide()[0], quint8(1));
        }
        store.clear();
        want.clear();
        for (int step = 0; step < 300; ++step) {
            const int op = int(rng.bounded(7));
            const qint64 n = qint64(want.size());
            if (op <= 2 || n == 0) {
                const auto r = randomRun(qint64(rng.bounded(quint32(CharStore::ChunkSize * 3 / 2))) + 1);
                store.append(r.data(), qint64(r.size()));
                want.insert(want.end(), r.begin(), r.end());
            } else if (op == 3) {
                const qint64 k = qint64(rng.bounded(quint32(n + 1)));
                store.pop_front(k);
                want.erase(want.begin(), want.begin() + k);
            } else if (op == 4) {
                const qint64 k = qint64(rng.bounded(quint32(n + 1)));
                store.truncate(k);
                want.resize(std::size_t(k));
            } else if (op == 5) {
                const qint64 at = qint64(rng.bounded(quint32(n + 1)));
                const auto r = randomRun(qint64(rng.bounded(300)) + 1);
                store.insert(at, r.data(), qint64(r.size()));
                want.insert(want.begin() + at, r.begin(), r.end());
            } else {
                const qint64 a = qint64(rng.bounded(quint32(n + 1)));
                const qint64 b = std::min(n, a + qint64(rng.bounded(500)));
                store.erase(a, b);
                want.erase(want.begin() + a, want.begin() + b);
            }
            if (want.size() > std::size_t(CharStore::ChunkSize * 6)) {
                const qint64 k = qint64(want.size()) - CharStore::ChunkSize * 2;
                store.pop_front(k);
                want.erase(want.begin(), want.begin() + k);
            }
            check(step);
        }
    }

    // Lines and word breaks that run over the end of a one-byte chunk into a
    // wide one and back are laid out as the plain rule lays them out.
    void layoutOverOneAndFourByteChunks()
    {
        QHash<char32_t, float> widths{{Wide, 150}, {U' ', 4}, {U'\u4e00', 16.25f}};
        for (char32_t c = 'a'; c <= 'z'; ++c)
            widths.insert(c, 8.5f);
        const QStringList words{"ab", "cde", "fghij", "klmnopq", "r"};
        QRandomGenerator rng(20270105);
        QString s;
        // Chunks 1 and 3 meet a wide character: at their start and in their middle.
        const qint64 wideAt[] = {CharStore::ChunkSize + 2, 3 * CharStore::ChunkSize + 9001};
        while (s.size() < 5 * CharStore::ChunkSize + 3000) {
            s += words[int(rng.bounded(words.size()))];
            s += rng.bounded(200) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        }
        for (qint64 at : wideAt)
            s[at] = QChar(0x4e00);
        for (bool smart : {true, false}) {
            TextServices m(std::make_shared<FakeMeasurer>(widths));
            m.TextUISize = QSizeF(311, 200);
            m.IsIntelligentbreak = smart;
            m.AppendText(s);
            const LineLayout::TextView view = m.View();
            const std::vector<bool> wide{view.IsWide(0), view.IsWide(CharStore::ChunkSize),
                                         view.IsWide(2 * CharStore::ChunkSize), view.IsWide(3 * CharStore::ChunkSize),
                                         view.IsWide(4 * CharStore::ChunkSize)};
            QCOMPARE(wide, (std::vector<bool>{false, true, false, true, false}));
            const std::vector<LineType> plain = plainLayout(m);
            std::vector<LineType> one{LineType{0, 0, 0}};
            LineLayout::LayoutFrom(view, 0, m.TextLength(), one, m.Sizes(), m.LayoutParams());
            QVERIFY(one == plain);
            QVERIFY(LineLayout::LayoutPieces(view, 0, m.TextLength(), LineType{0, 0, 0}, m.Sizes(), m.LayoutParams(), 8)
                    == plain);
            // Appended in steps that end anywhere, as received text comes.
            TextServices steps(std::make_shared<FakeMeasurer>(widths));
            steps.TextUISize = m.TextUISize;
            steps.IsIntelligentbreak = smart;
            for (qsizetype at = 0; at < s.size();) {
                const qsizetype n = std::min<qsizetype>(s.size() - at, qsizetype(rng.bounded(3000)) + 1);
                steps.AppendText(s.mid(at, n));
                steps.UpdataLines(std::max(0, steps.TextLength() - int(n)));
                at += n;
            }
            QVERIFY(allLines(steps) == plain);
        }
    }

    void largeStringInPiecesEqualsOnePiece()
    {
        // A surrogate pair and a CR LF pair on every possible cut.
        QString s;
        while (s.size() < 40000)
            s += QString::fromUcs4(U"ab\U0001F600c\r\nd");
        // The pattern is eight UTF-16 units long, and both 4097 and 3001 leave 1 when divided by
        // 8. The eight lengths therefore end at each position in the pattern once, also between
        // the halves of the pair and between CR and LF.
        for (int extra = 0; extra < 8; ++extra) {
            const QString str = s.left(4097 + extra * 3001);
            std::vector<char32_t> one, pieces;
            // Each conversion has its own carry starting at zero, so the first run can't influence
            // the second.
            char16_t c1 = 0, c2 = 0;
            CharConvert::AppendReceived(str, c1, one, false);
            CharConvert::AppendReceived(str, c2, pieces, true);
            QVERIFY(one == pieces);
            // Nine bounds enclose eight pieces, which shows that the string really was long enough
            // to be cut.
            QCOMPARE(CharConvert::PieceBounds(str).size() >= 9, true);
        }
    }

    void layout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<QStringList>("lines");
        // Nine characters fit, up to h. The line then goes back to the space at 4 and keeps it, so
        // the next one starts with the whole word.
        QTest::newRow("word break at the space") << "abcd efghijk" << true << QStringList{"abcd ", "efghijk"};
        QTest::newRow("no word break: nine fit") << "abcd efghijk" << false << QStringList{"abcd efgh", "ijk"};
        // The line would end in a CJK character, so the space before it is ignored and the line is
        // filled to nine characters.
        QTest::newRow("no word break after CJK")
            << QString::fromUcs4(U"一二三四 五六七八九十百") << true
            << QStringList{QString::fromUcs4(U"一二三四 五六七八"), QString::fromUcs4(U"九十百")};
        // The space itself is what doesn't fit, and the full line has none to break at, so the
        // space moves to the start of the next line.
        QTest::newRow("word fills the line") << "aaaaaaaaa bb" << true << QStringList{"aaaaaaaaa", " bb"};
        QTest::newRow("the last of several spaces") << "ab cd efghij k" << true << QStringList{"ab cd ", "efghij k"};
        QTest::newRow("a space in the first two is no break") << "a bcdefghijk" << true << QStringList{"a bcdefgh", "ijk"};
        QTest::newRow("line break ends a line") << "abc\nde" << true << QStringList{"abc\n", "de"};
        QTest::newRow("trailing break") << "abc\n" << true << QStringList{"abc\n", ""};
        // W with its 150 units doesn't fit behind a, but is accepted as the first character of a
        // line. At 160 the b can't join it.
        QTest::newRow("over-wide char between others") << "aWb" << true << QStringList{"a", "W", "b"};
        QTest::newRow("over-wide char first: no empty line") << "Wa" << true << QStringList{"W", "a"};
        QTest::newRow("over-wide char after a break") << "a\nW" << true << QStringList{"a\n", "W"};
        QTest::newRow("empty text") << "" << true << QStringList{""};
        // The four control characters add to the length and not to the width, so nine visible
        // characters still fit beside them.
        QTest::newRow("control characters take no room")
            << QString("ab") + QChar(0) + QChar(27) + QChar(7) + QChar(0x202E) + "cdefghijk" << false
            << QStringList{QString("ab") + QChar(0) + QChar(27) + QChar(7) + QChar(0x202E) + "cdefghi", "jk"};
    }
    void layout()
    {
        QFETCH(QString, text);
        QFETCH(bool, smart);
        QFETCH(QStringList, lines);
        auto m = makeModel();
        m->IsIntelligentbreak = smart;
        m->AppendText(text);
        QVERIFY(m->UpdataLines(0));
        QCOMPARE(lineTexts(*m), lines);
        // Appending one character at a time gives the same lines.
        auto inc = makeModel();
        inc->IsIntelligentbreak = smart;
        // Each append continues the line left open by the one before, and a word break has to take
        // back characters laid out by earlier calls. The rows hold no surrogate pairs, so one
        // QChar is one character.
        for (QChar c : text) {
            const int start = inc->TextLength();
            inc->AppendText(QString(c));
            inc->UpdataLines(start);
        }
        QCOMPARE(lineTexts(*inc), lines);
    }

    // Characters without width cannot make an endless line: the line limit still trims.
    void zeroWidthFloodIsCutIntoLines()
    {
        auto m = makeModel();
        m->AppendText(QString(10000, QChar(0)));
        m->UpdataLines(0);
        // With a limit of 4096 characters per line, 10000 give lines of 4096, 4096 and 1808.
        QCOMPARE(m->LinesLength(), 3);
        QCOMPARE(m->LineAt(0).Length, LineLayout::MaxLineChars);
        QCOMPARE(m->LineAt(2).Length, 10000 - 2 * LineLayout::MaxLineChars);
        // CheckMaxLines returns the number of characters removed, not of lines: dropping the first
        // two lines removes 8192.
        QCOMPARE(m->CheckMaxLines(1), 2 * LineLayout::MaxLineChars);
    }

    // The character bound drops whole lines from the front, like the line limit,
    // and only once it is exceeded by more than a thousandth.
    void trimByCharacters_data()
    {
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<int>("linesAfter");
        // Five full lines of NUL (4096 each, no width) and "tail": 20484 characters.
        QTest::newRow("no bound") << 0 << 6;
        // 20464 plus its thousandth is a little over 20484, so nothing is dropped.
        QTest::newRow("within a thousandth") << 20464 << 6;
        // 20484 is beyond 20020, so lines go until the text is within 20000 itself: dropping one
        // leaves 16388 characters.
        QTest::newRow("just past") << 20000 << 5;
        // The last full line and "tail" make 4096 + 4 = 4100, which just fits; one less in the
        // next row costs the full line as well.
        QTest::newRow("exactly the last two lines") << 4100 << 2;
        QTest::newRow("less than two lines") << 4099 << 1;
        QTest::newRow("less than the last line") << 2 << 1; // the last line stays whole
    }
    void trimByCharacters()
    {
        QFETCH(int, maxChars);
        QFETCH(int, linesAfter);
        TextServices m(std::make_shared<FakeMeasurer>(QHash<char32_t, float>{{0, 0}}));
        m.TextUISize = QSizeF(100, 200);
        m.AppendText(QString(5 * LineLayout::MaxLineChars, QChar(0)) + "tail");
        m.UpdataLines(0);
        QCOMPARE(m.LinesLength(), 6);
        const int len = m.TextLength();
        // The cursor and its line are put at the very end, so any trim must shift both by what was
        // removed from the front.
        m.SetEditingCursorIndex(len);
        m.EditingLineIndex = 5;
        const int removed = m.CheckMaxChars(maxChars);
        QCOMPARE(m.LinesLength(), linesAfter);
        QCOMPARE(m.TextLength(), len - removed);
        // After a trim the remaining lines are counted from 0 again and still end where the text
        // ends.
        QCOMPARE(m.LineAt(0).Start, 0);
        QCOMPARE(m.LineAt(m.LinesLength() - 1).End(), m.TextLength());
        QCOMPARE(m.EditingCursorIndex(), m.TextLength());
        QCOMPARE(m.EditingLineIndex, m.LinesLength() - 1);
        QVERIFY(codePoints(m).endsWith("tail"));
    }

    void withoutAWidthLinesEndAtBreaks()
    {
        // A width of 0 stands for a view without a size yet: no character is too wide then, and
        // lines end just at breaks.
        auto m = makeModel(0);
        m->AppendText("a long line that would wrap\nb");
        QVERIFY(m->UpdataLines(0));
        QCOMPARE(lineTexts(*m), (QStringList{"a long line that would wrap\n", "b"}));
        // So the line limit holds for a view that was never shown.
        m->AppendText("\nc\nd");
        m->UpdataLines(0);
        // The first two lines go: 27 characters and a break, then "b" and a break, 28 + 2 = 30.
        QCOMPARE(m->CheckMaxLines(2), 30);
        QCOMPARE(lineTexts(*m), (QStringList{"c\n", "d"}));
        m->TextUISize = QSizeF(100, 100);
        // Once there is a width the whole text can be laid out anew; "c" and "d" are short, so it
        // stays at two lines.
        QVERIFY(m->UpdataLinesMultithreaded());
        QCOMPARE(m->LinesLength(), 2);
    }

    // Random appends and edits: the incremental layout, one full layout and the
    // layout in eight pieces all give the same lines.
    void incrementalEqualsFullEqualsPieces()
    {
        // A fixed seed repeats the same edits on each run, so the step named in a failure can be
        // reached again.
        QRandomGenerator rng(20261227);
        const QString alphabet = QString::fromUcs4(U"aaaaabbbcc    \n一二W\t\u00e9");
        auto randomText = [&](int maxLen) {
            QString s;
            const int n = int(rng.bounded(maxLen)) + 1;
            for (int i = 0; i < n; ++i)
                s += alphabet[int(rng.bounded(alphabet.size()))];
            return s;
        };
        for (bool smart : {true, false}) {
            // 97 is not a multiple of the usual width of 10, so lines end with some room left over
            // instead of exactly at the edge.
            auto m = makeModel(97);
            m->IsIntelligentbreak = smart;
            for (int step = 0; step < 400; ++step) {
                // 0 appends, 1 inserts at a caret, 2 replaces a range and 3 removes one. An empty
                // text is always appended to, as there is nothing to edit.
                const int op = int(rng.bounded(4));
                const int len = m->TextLength();
                if (op == 0 || len == 0) {
                    // The first 40 steps add up to 2000 characters at a time to build a long text;
                    // later appends are short, like the edits.
                    m->AppendText(randomText(step < 40 ? 2000 : 60));
                    m->UpdataLines(len);
                } else {
                    int a = int(rng.bounded(len + 1));
                    int b = std::min(len, a + int(rng.bounded(30)));
                    const TextRange range{a, op == 1 ? a : b};
                    // Both lines are looked up before the edit, while the line table still matches
                    // the text.
                    const int first = m->FindLine(range.StartCaretPosition);
                    int last = -1;
                    for (int i = range.EndCaretPosition; i < len; ++i) {
                        if (m->CodeAt(i) == '\n') {
                            // The line after the next break marks where the old layout can be used
                            // again, since a break always starts a fresh line. Without a break
                            // behind the range it stays -1.
                            last = m->FindLine(i + 1);
                            break;
                        }
                    }
                    int count = 0;
                    if (op == 3)
                        m->RemoveText(range);
                    else
                        count = m->InsertText(range, randomText(20));
                    m->UpdataLinesBreak(first, last, range, count);
                }
                const auto incremental = allLines(*m);
                // LayoutFrom continues the last line in the vector, so a full layout has to begin
                // with one empty line.
                std::vector<LineType> full{LineType{0, 0, 0}};
                LineLayout::LayoutFrom(m->View(), 0, m->TextLength(), full, m->Sizes(), m->LayoutParams());
                const auto pieces = LineLayout::LayoutPieces(m->View(), 0, m->TextLength(), LineType{0, 0, 0},
                                                             m->Sizes(), m->LayoutParams(), 8);
                if (incremental != full || pieces != full)
                    QFAIL(qPrintable(QString("layouts differ after step %1 (op %2, %3 chars)")
                                         .arg(step).arg(op).arg(m->TextLength())));
            }
            // Makes sure that the text grew beyond 8192 characters, so that the layout in pieces
            // had something to cut.
            QVERIFY(m->TextLength() > 4096 * 2);
        }
    }

    // Long texts with few or no line breaks (a hexadecimal display is one endless
    // line): the layout in pieces, whose pieces guess where their lines start, and
    // the layout of one pass both give the lines of the plain rule.
    void longLinesInPiecesEqualThePlainRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<int>("spacing");
        // All characters are 10 wide and 37 fit in 373. The 37th is the first digit of a byte, so
        // the word break goes back to 36 characters, twelve bytes, and each full line has the same
        // length.
        QTest::newRow("hex, one width: the guesses hold") << "hex" << true << 0;
        QTest::newRow("hex, letters wider: guesses fail") << "hex-wide-letters" << true << 0;
        QTest::newRow("hex, spacing, no word break") << "hex-wide-letters" << false << 3;
        QTest::newRow("words, a line break now and then") << "rare-breaks" << true << 0;
        QTest::newRow("line breaks right at the cuts") << "breaks-at-cuts" << true << 1;
        QTest::newRow("no width, over-wide and CJK") << "mixed-widths" << true << 0;
    }
    void longLinesInPiecesEqualThePlainRule()
    {
        QFETCH(QString, kind);
        QFETCH(bool, smart);
        QFETCH(int, spacing);
        // The seed depends on the row alone, so each row gets the same text on each run.
        QRandomGenerator rng(kind.size() * 7 + spacing);
        QHash<char32_t, float> widths{{Wide, 150}, {0, 0}};
        if (kind == "hex-wide-letters") {
            // A stays at 10 and F reaches 10 + 5 * 0.75 = 13.75, so the number of characters in a
            // line depends on its content.
            for (char32_t c = 'A'; c <= 'F'; ++c)
                widths.insert(c, 10.0f + float(c - 'A') * 0.75f);
        }
        TextServices m(std::make_shared<FakeMeasurer>(widths));
        m.TextUISize = QSizeF(373, 200);
        m.IsIntelligentbreak = smart;
        m.SetCharacterSpacing(float(spacing));
        QString s;
        const int size = 200000;
        if (kind.startsWith("hex")) {
            QByteArray bytes(size / 3, Qt::Uninitialized);
            // Each byte becomes two digits and a space, so a third of the size in bytes gives
            // nearly 200000 characters without a break.
            for (char &b : bytes)
                b = char(rng.bounded(256));
            s = QString::fromLatin1(bytes.toHex(' ').toUpper()) + ' ';
        } else if (kind == "rare-breaks" || kind == "breaks-at-cuts") {
            const QStringList words{"alpha", "be", "c", "delta-epsilon", "zeta"};
            while (s.size() < size) {
                s += words[int(rng.bounded(words.size()))] + ' ';
                if (kind == "rare-breaks" && rng.bounded(3000) == 0)
                    s += '\n';
            }
            if (kind == "breaks-at-cuts") {
                // The first layout stretch is 8192 characters; the rest is cut in
                // eight: a break just before, at and after every cut.
                const qint64 rest = s.size() - 8192;
                for (int k = 1; k < 8; ++k) {
                    const qint64 cut = 8192 + rest * k / 8;
                    // Overwrites a character instead of inserting one, so the length and with it
                    // the cuts stay put. The break lands at cut - 1 for k = 1, at cut for k = 2
                    // and at cut - 2 for k = 3.
                    s[cut - 2 + k % 3] = '\n';
                }
            }
        } else {
            const QString alphabet = QString::fromUcs4(U"abcd  W\u4e00\u4e8c") + QChar(0);
            // About one draw in fifty adds 5000 characters without width, more than a line may
            // hold, so the length limit ends lines here as well as the width.
            while (s.size() < size)
                s += rng.bounded(50) == 0 ? QString(5000, QChar(0)) : QString(alphabet[int(rng.bounded(alphabet.size()))]);
        }
        m.AppendText(s);
        const std::vector<LineType> plain = plainLayout(m);
        QVERIFY(plain.size() > 100);
        std::vector<LineType> one{LineType{0, 0, 0}};
        LineLayout::LayoutFrom(m.View(), 0, m.TextLength(), one, m.Sizes(), m.LayoutParams());
        QVERIFY(one == plain);
        const auto pieces = LineLayout::LayoutPieces(m.View(), 0, m.TextLength(), LineType{0, 0, 0}, m.Sizes(),
                                                     m.LayoutParams(), 8);
        QVERIFY(pieces == plain);
        // Continued from a line of one character, as the appends of a flood continue
        // the line the last one left open.
        const std::size_t k = plain.size() / 3;
        // Only the first character of the line is given, with its own width and spacing. What
        // follows depends on where a line starts, so the rest of the plain layout must come out
        // again from there.
        const LineType first{plain[k].Start, 1, m.Sizes().Width(m.CodeAt(int(plain[k].Start))) + float(spacing)};
        const auto tail = LineLayout::LayoutPieces(m.View(), first.End(), m.TextLength(), first, m.Sizes(),
                                                   m.LayoutParams(), 8);
        // With both ends given, std::equal also fails on different lengths; the check after it
        // reports the two sizes.
        QVERIFY(std::equal(tail.begin(), tail.end(), plain.begin() + std::ptrdiff_t(k), plain.end()));
        QCOMPARE(tail.size(), plain.size() - k);
    }

    // The layout equals the plain rule whatever the advances are: whole 64ths
    // (font advances, summed four at a time), other fractions, spacing of either
    // kind, a width a float cannot hold, sums that land right on the width, no
    // width at all; in texts of hexadecimal, words, breaks, CJK and characters
    // that take no room, laid out whole over chunk ends and appended in steps.
    void layoutEqualsThePlainRuleForAnyAdvances_data()
    {
        QTest::addColumn<float>("digit");
        QTest::addColumn<float>("letter");
        QTest::addColumn<float>("blank");
        QTest::addColumn<float>("spacing");
        QTest::addColumn<double>("area");
        QTest::newRow("whole pixels") << 8.0f << 8.0f << 8.0f << 0.0f << 937.0;
        QTest::newRow("64ths") << 7.515625f << 8.203125f << 3.5f << 0.25f << 937.0;
        QTest::newRow("64ths, a width a float cannot hold") << 7.515625f << 8.203125f << 3.5f << 0.0f << 937.3;
        QTest::newRow("sums land on the width") << 12.5f << 12.5f << 12.5f << 0.0f << 100.0;
        QTest::newRow("just past a width that rounds down") << 12.5f << 12.5f << 12.5f << 0.0f << 100.000001;
        QTest::newRow("not 64ths") << 7.3f << 7.1f << 3.3f << 0.0f << 937.0;
        QTest::newRow("spacing not 64ths") << 8.0f << 8.0f << 8.0f << 0.1f << 937.0;
        QTest::newRow("some exact, some not") << 8.0f << 7.3f << 4.0f << 0.0f << 500.0;
        // For this letter, A then "0 00" sums to another width four at a time than
        // one at a time: sums that start from a width that is not exact go one by one.
        QTest::newRow("a line's width not 64ths, then exact steps") << 3.46875f << 0x1.61378ap+1f << 5.25f << 0.0f << 937.0;
        QTest::newRow("negative spacing") << 8.0f << 9.0f << 4.0f << -2.0f << 300.0;
        QTest::newRow("steps too big to sum exactly") << 20000.0f << 8.0f << 8.0f << 0.0f << 70000.0;
        QTest::newRow("narrow: a few characters a line") << 8.0f << 8.5f << 4.0f << 0.0f << 30.0;
    }
    void layoutEqualsThePlainRuleForAnyAdvances()
    {
        QFETCH(float, digit);
        QFETCH(float, letter);
        QFETCH(float, blank);
        QFETCH(float, spacing);
        QFETCH(double, area);
        QHash<char32_t, float> widths{{Wide, 150}, {0, 0}, {U' ', blank}, {U'\u4e00', 16.25f}};
        for (char32_t c = '0'; c <= '9'; ++c)
            widths.insert(c, digit);
        for (char32_t c = 'A'; c <= 'Z'; ++c)
            widths.insert(c, letter);
        QRandomGenerator rng(20270105);
        const QString alphabet = QString::fromUcs4(U"0123456789ABCDEF0123456789ABCDEF      GHIJ\n\u4e00W") + QChar(0);
        QString s;
        while (s.size() < CharStore::ChunkSize + 5000) {
            if (rng.bounded(50) == 0) {
                // A line that starts with a letter, then digits and blanks.
                s += QStringLiteral("\nA0 00\n");
            } else if (rng.bounded(3) == 0) {
                // A hexadecimal stretch, as a hex display shows it.
                for (int k = int(rng.bounded(400)); k-- > 0;)
                    s += QString::asprintf("%02X ", uint(rng.bounded(256)));
            } else {
                s += alphabet[int(rng.bounded(alphabet.size()))];
            }
        }
        for (bool smart : {true, false}) {
            auto model = [&] {
                auto m = std::make_unique<TextServices>(std::make_shared<FakeMeasurer>(widths));
                m->TextUISize = QSizeF(area, 200);
                m->IsIntelligentbreak = smart;
                m->SetCharacterSpacing(spacing);
                return m;
            };
            auto whole = model();
            whole->AppendText(s);
            QVERIFY(whole->UpdataLines(0));
            const std::vector<LineType> plain = plainLayout(*whole);
            if (allLines(*whole) != plain)
                QFAIL(qPrintable(QString("whole text (smart %1) differs").arg(smart)));
            auto steps = model();
            for (qsizetype off = 0; off < s.size();) {
                const qsizetype n = std::min(s.size() - off, qsizetype(rng.bounded(3000)) + 1);
                std::vector<TxtStringType> texts(1);
                texts[0].Txt = s.mid(off, n);
                steps->AppendTexts(texts);
                off += n;
            }
            if (allLines(*steps) != plain)
                QFAIL(qPrintable(QString("steps (smart %1) differ").arg(smart)));
        }
    }

    // A layout in pieces started from the view pool's only thread still finishes.
    void piecesFinishOnAFullPool()
    {
        auto m = makeModel(97);
        QString s;
        while (s.size() < 50000)
            s += "some words to wrap\n";
        m->AppendText(s);
        QThreadPool *pool = EditBoxThreadPool();
        const int threads = pool->maxThreadCount();
        // The task below takes the one thread, so pieces queued on the same pool can't start while
        // it runs. The layout must be able to do them itself; merely waiting for them would hang.
        pool->setMaxThreadCount(1);
        std::vector<LineType> lines;
        QFuture<void> f = QtConcurrent::run(pool, [&] {
            lines = LineLayout::LayoutPieces(m->View(), 0, m->TextLength(), LineType{0, 0, 0}, m->Sizes(),
                                             m->LayoutParams(), 8);
        });
        QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 5000);
        // The pool is shared, so the former thread count is put back for the tests that follow.
        pool->setMaxThreadCount(threads);
        std::vector<LineType> full{LineType{0, 0, 0}};
        LineLayout::LayoutFrom(m->View(), 0, m->TextLength(), full, m->Sizes(), m->LayoutParams());
        QVERIFY(lines == full);
    }

    void trim_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("linesAfter");
        QTest::newRow("100 kept") << 100 << 100 << 100;
        QTest::newRow("101 trimmed to 100") << 100 << 101 << 100;
        // A thousandth of 1000 is one line of tolerance, so 1001 stays and 1002 is cut back to
        // 1000. For a limit of 100 the tolerance rounds to nothing, and 101 is trimmed.
        QTest::newRow("1001 kept at 1000") << 1000 << 1001 << 1001;
        QTest::newRow("1002 trimmed to 1000") << 1000 << 1002 << 1000;
        QTest::newRow("no limit") << 0 << 5000 << 5000;
    }
    void trim()
    {
        QFETCH(int, maxLines);
        QFETCH(int, lineCount);
        QFETCH(int, linesAfter);
        auto m = makeModel(1000);
        QString s;
        // Starts at 1, so lineCount - 1 lines end in a break and "last" becomes the final one.
        for (int i = 1; i < lineCount; ++i)
            s += QString("line %1\n").arg(i);
        s += "last";
        m->AppendText(s);
        m->UpdataLines(0);
        QCOMPARE(m->LinesLength(), lineCount);
        const int len = m->TextLength();
        // Cursor, selection and selection start all point at the last characters, so each of them
        // must move by the removed amount to stay on the same text.
        m->SetEditingCursorIndex(len);
        m->EditingLineIndex = m->LinesLength() - 1;
        m->SelectRange = {len - 2, len};
        m->IsSelect = true;
        m->SelectStartPosition = len - 2;
        const int removed = m->CheckMaxLines(maxLines);
        QCOMPARE(m->LinesLength(), linesAfter);
        QCOMPARE(m->TextLength(), len - removed);
        // Lines still cover the text from 0, and every index still points in range.
        QCOMPARE(m->LineAt(0).Start, 0);
        QCOMPARE(m->LineAt(m->LinesLength() - 1).End(), m->TextLength());
        QCOMPARE(m->EditingCursorIndex(), m->TextLength());
        QCOMPARE(m->SelectRange, (TextRange{m->TextLength() - 2, m->TextLength()}));
        QCOMPARE(m->SelectStartPosition, m->TextLength() - 2);
        QCOMPARE(m->EditingLineIndex, m->LinesLength() - 1);
        QCOMPARE(m->GetTextStr(m->SelectRange), QString("st"));
        // The cursor's height follows from its line number after the trim; an old line number
        // would place it below the text.
        QCOMPARE(m->GetCursorPoint().y(), (m->LinesLength() - 1) * m->LineHeight());
        // Edits after the trim land where the indices say.
        const int at = m->EditingCursorIndex();
        m->InsertText({at, at}, "!");
        QVERIFY(codePoints(*m).endsWith("last!"));
        if (removed)
            QVERIFY(!codePoints(*m).contains(QString("line %1\n").arg(lineCount - linesAfter)));
    }

    void trimRepeatedlyKeepsTheTail()
    {
        auto m = makeModel(1000);
        for (int i = 0; i < 5000; ++i) {
            const int start = m->TextLength();
            // Multiples of 3 are red and the others have no colour, so coloured and plain runs
            // alternate while the front is trimmed again and again.
            m->AppendText(QString("%1\n").arg(i), i % 3 ? std::optional<QColor>() : QColor(Qt::red));
            m->UpdataLines(start);
            m->CheckMaxLines(100);
            QVERIFY(m->LinesLength() <= 101);
        }
        QVERIFY(codePoints(*m).endsWith("4998\n4999\n"));
        // Colours stayed with their characters: every third number is red.
        const int idx = int(codePoints(*m).lastIndexOf("4998"));
        QCOMPARE(m->ColorAt(idx), std::optional<QRgb>(QColor(Qt::red).rgba())); // 4998 % 3 == 0
        // Four digits and a break further on is the first digit of 4999, which was appended
        // without a colour.
        QVERIFY(!m->ColorAt(idx + 5));
    }

    void findLineAndCursor()
    {
        auto m = makeModel();
        m->AppendText("abc\nde\n");
        m->UpdataLines(0);
        // The breaks are at 3 and 6, so the lines start at 0, 4 and 7, the last one empty. A break
        // still belongs to the line it ends, and the end of the text to the empty line.
        QCOMPARE(m->LinesLength(), 3);
        QCOMPARE(m->FindLine(m->TextLength()), 2);
        QCOMPARE(m->FindLine(3), 0);
        QCOMPARE(m->FindLine(4), 1);
        QCOMPARE(m->FindLine(std::nullopt), 0);
        QCOMPARE(m->FindLine(-3), 0);
        QCOMPARE(m->FindLine(5, 2, 2), 1); // outside the window: full search
        // Position 6 is behind "de", two characters of 10 into the second line.
        QCOMPARE(m->GetCursorXY(6), QPointF(20, m->LineHeight()));
        QCOMPARE(m->GetTextStr(), QString("abc\r\nde\r\n"));
    }

    // Colour runs against a plain per-character model under random edits.
    void coloursFollowEdits()
    {
        QRandomGenerator rng(7);
        ColorRuns runs;
        // One entry per character, empty where it has no colour: slow, but simple enough to be
        // taken as the truth.
        std::vector<std::optional<QRgb>> ref;
        const QRgb palette[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int step = 0; step < 3000; ++step) {
            const int op = int(rng.bounded(4));
            const qint64 n = qint64(ref.size());
            if (op == 0 || n == 0) {
                const int len = int(rng.bounded(5)) + 1;
                const int c = int(rng.bounded(4));
                std::optional<QColor> color;
                if (c < 3)
                    color = QColor::fromRgba(palette[c]);
                // Append is told just where the new text starts and its colour, not its length;
                // the run goes on until something else follows. An append without colour must
                // therefore end the colour before it.
                runs.Append(n, color);
                for (int i = 0; i < len; ++i)
                    ref.push_back(color ? std::optional<QRgb>(color->rgba()) : std::nullopt);
            } else if (op == 1) {
                const qint64 at = qint64(rng.bounded(int(n) + 1));
                const int len = int(rng.bounded(4)) + 1;
                // Inserted characters have no colour, even in the middle of a coloured run, which
                // is then split in two.
                runs.Insert(at, len);
                ref.insert(ref.begin() + at, std::size_t(len), std::nullopt);
            } else {
                const qint64 at = qint64(rng.bounded(int(n)));
                // The length is cut to what is left behind the position. Removal takes two of the
                // four operations, so the text stays short and is often emptied.
                const qint64 len = std::min<qint64>(n - at, rng.bounded(6) + 1);
                runs.Remove(at, len);
                ref.erase(ref.begin() + at, ref.begin() + at + len);
            }
            // Checks each character after each step, so a failure names the very edit that broke
            // the runs.
            for (qint64 i = 0; i < qint64(ref.size()); ++i) {
                if (runs.At(i) != ref[std::size_t(i)])
                    QFAIL(qPrintable(QString("colour of %1 wrong after step %2 (op %3)").arg(i).arg(step).arg(op)));
            }
        }
    }
};

// No window is opened and the fake measurer supplies the widths, so a run without a GUI
// application is enough.
QTEST_GUILESS_MAIN(TestTextServices)
#include "tst_textservices.moc"
