/*
 * Follows the help text from the interface language to the label: HelpFileName turns a language
 * tag into a file name, GetHelpTxt reads that file from the help folder, and each showing of the
 * page puts the result into HelpText. Tests that call SetHelpFolder read small files from a
 * temporary folder; the others read the files that ship with the program. The language is global
 * to the process, so it is set before the text is read and put back after each test.
 */
#include "View/HelpPage.h"

#include "Velkin/foundation/ResourceText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Must match the page's text letter for letter, as the failure tests compare for equality and the
// shipped-file test for inequality.
const QString ReadError = QStringLiteral("help file read err");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncating matters when a test replaces a file with other text: no tail of the old content
    // may remain.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One file per language, each saying which it is, and decoys whose names
// differ only in case.
void fillFolder(const QString &folder)
{
    writeFile(folder + "/en-US.txt", "english");
    writeFile(folder + "/zh-Hans.txt", "simplified");
    writeFile(folder + "/Zh-Hant.txt", "traditional");
    writeFile(folder + "/ja.txt", "japanese");
    // The decoys need a file system that tells upper from lower case. Where it does not, this
    // write would replace the Traditional Chinese file created above.
    writeFile(folder + "/zh-hant.txt", "wrong file");
    writeFile(folder + "/JA.txt", "wrong file");
}

} // namespace

class TestHelpPage : public QObject
{
    Q_OBJECT
private slots:
    // Without this a later test such as failuresShowTheFixedText, which prepares only en-US.txt,
    // would look for another language's file.
    void cleanup() { LoadResLanguage(QStringLiteral("en-US")); }

    void fileNameOfLanguage_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("file");
        // Tags are matched in any case, but the result carries the exact spelling of the file on
        // disk: ZH-HANS gives zh-Hans.txt and zh-hant gives Zh-Hant.txt.
        QTest::newRow("zh-Hans") << "zh-Hans" << "zh-Hans.txt";
        QTest::newRow("upper zh-hans") << "ZH-HANS" << "zh-Hans.txt";
        QTest::newRow("Zh-Hant") << "Zh-Hant" << "Zh-Hant.txt";
        QTest::newRow("lower zh-hant") << "zh-hant" << "Zh-Hant.txt";
        QTest::newRow("en-US") << "en-US" << "en-US.txt";
        QTest::newRow("ja") << "ja" << "ja.txt";
        QTest::newRow("upper JA") << "JA" << "ja.txt";
        // From here on no tag matches a help file, not even the bare zh, and English is the
        // answer.
        QTest::newRow("other language") << "fr-FR" << "en-US.txt";
        QTest::newRow("bare zh") << "zh" << "en-US.txt";
        QTest::newRow("missing text") << "WinOSLanguage" << "en-US.txt";
        QTest::newRow("empty") << "" << "en-US.txt";
    }
    void fileNameOfLanguage()
    {
        QFETCH(QString, tag);
        QTEST(HelpPage::HelpFileName(tag), "file");
    }

    void readsTheFileOfTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "en-US" << "english";
        QTest::newRow("Simplified Chinese") << "zh-Hans" << "simplified";
        QTest::newRow("Traditional Chinese") << "Zh-Hant" << "traditional";
        QTest::newRow("Japanese") << "ja" << "japanese";
    }
    void readsTheFileOfTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        // Declared before the page, so the folder is removed only after the page is gone.
        QTemporaryDir dir;
        fillFolder(dir.path());
        // The returned tag proves the language was really loaded; otherwise the page could pass by
        // reading the file of the one before.
        QCOMPARE(LoadResLanguage(language), language);
        HelpPage page;
        page.SetHelpFolder(dir.path());
        QTEST(page.GetHelpTxt(), "text");
    }

    // The files that ship: present for every language, and about this program.
    void shippedHelpForEveryLanguage()
    {
        QStringList texts;
        for (const char *language : {"en-US", "zh-Hans", "Zh-Hant", "ja"}) {
            LoadResLanguage(QString::fromLatin1(language));
            // No SetHelpFolder here, so the page looks in its own default folder.
            HelpPage page;
            const QString text = page.GetHelpTxt();
            QVERIFY2(text != ReadError, language);
            // These pieces stay untranslated, so one check fits all four languages.
            QVERIFY2(text.contains("COM1") && text.contains("temp=21.5,hum=40")
                         && text.contains("receive.write"),
                     language);
            QVERIFY(!text.contains(QLatin1Char('\r')));
            texts.append(text);
        }
        texts.removeDuplicates();
        // If two languages led to the same file, only three texts or fewer would be left.
        QCOMPARE(texts.size(), 4);
    }

    void failuresShowTheFixedText_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no folder") << "none";
        QTest::newRow("empty folder") << "empty";
        QTest::newRow("not UTF-8") << "latin1";
        QTest::newRow("file is a folder") << "folder";
    }
    void failuresShowTheFixedText()
    {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        QString folder = dir.path();
        // The "empty" row has no branch and keeps the folder without a file. In the "latin1" row
        // the byte e9 is followed by a space, which UTF-8 does not allow, and ff never occurs in
        // it.
        if (setup == "none")
            folder += "/help";
        else if (setup == "latin1")
            writeFile(folder + "/en-US.txt", "caf\xe9 \xff\xfe");
        else if (setup == "folder")
            QVERIFY(QDir(folder).mkdir("en-US.txt"));

        HelpPage page;
        page.SetHelpFolder(folder);
        QCOMPARE(page.GetHelpTxt(), ReadError);
        // Showing the page must lead to the same text as the direct call, not to an empty label.
        page.show();
        QCOMPARE(page.HelpText->text(), ReadError);
    }

    // The shipped text scrolls into view to its last line, in every language
    // and at every window size.
    void wholeTextScrollsIntoView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        // Four languages times four sizes give sixteen rows, each named by both so a failure tells
        // which window was too small.
        for (const char *language : {"en-US", "zh-Hans", "Zh-Hant", "ja"})
            for (const QSize size : {QSize(1280, 800), QSize(930, 670), QSize(700, 400), QSize(480, 300)})
                QTest::addRow("%s %dx%d", language, size.width(), size.height())
                    << QString::fromLatin1(language) << size;
    }
    void wholeTextScrollsIntoView()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        LoadResLanguage(language);
        HelpPage page;
        page.resize(size);
        page.show();
        // Layouts are worked out while events are handled; measuring before that could give old
        // sizes.
        QCoreApplication::processEvents();
        auto *scroll = page.findChild<QScrollArea *>();
        QVERIFY(scroll);
        QLabel *text = page.HelpText;
        // The error text is short and would fit into any window, so the length check makes sure
        // the real help is being measured.
        QVERIFY(text->text().size() > 1000);
        // The label is as tall as its text at the width it has...
        QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(text->height()).arg(text->heightForWidth(text->width()))));
        // ...and its bottom comes into the view at the end of the scroll range.
        const int bottom = text->mapTo(scroll->widget(), QPoint(0, text->height())).y();
        // At the end of its range the view shows content down to maximum plus viewport height. For
        // content 1500 high in a viewport of 400, the maximum is 1100 and 1100 + 400 reaches the
        // last line.
        QVERIFY(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height() >= bottom);
        // The right edge is checked as well: the text must wrap to the page's width, because a
        // line running past it would be cut off.
        QVERIFY(text->mapTo(&page, QPoint(text->width(), 0)).x() <= page.width());
    }

    void everyShowingReadsAgain()
    {
        QTemporaryDir dir;
        fillFolder(dir.path());
        HelpPage page;
        page.SetHelpFolder(dir.path());
        page.show();
        QCOMPARE(page.HelpText->text(), QStringLiteral("english"));
        page.hide();

        LoadResLanguage(QStringLiteral("Zh-Hant"));
        page.show();
        QCOMPARE(page.HelpText->text(), QStringLiteral("traditional"));
        page.hide();

        // Replaces the file while the page is hidden. The next showing must not use remembered
        // text, and its line breaks must come out as a single line feed.
        writeFile(dir.path() + "/Zh-Hant.txt", "line one\r\nline two");
        page.show();
        QCOMPARE(page.HelpText->text(), QStringLiteral("line one\nline two"));
        // As plain text, angle brackets in the help appear as typed and are not taken for markup.
        QCOMPARE(page.HelpText->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
