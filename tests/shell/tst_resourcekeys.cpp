/*
 * Checks the program's texts from two sides. One test collects the GetResString calls with literal
 * arguments from the source tree and demands a text for each in four languages, read straight from
 * the .ts files. The remaining tests try the scanner on a small sample, or call the resource
 * functions to see which language loads, how a locale or index is turned into a code, and what an
 * unknown key returns. Scanner and .ts reader meet in one form of id, map and key joined by a
 * newline, with the map "Resources" written as empty on both sides.
 */
#include "Velkin/foundation/ResourceText.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// These are the endings of the .ts file names, with underscores; the codes that LoadResLanguage
// takes and returns are spelled differently, such as zh-Hans.
const QStringList languages = {QStringLiteral("en_US"), QStringLiteral("zh_Hans"),
                               QStringLiteral("zh_Hant"), QStringLiteral("ja")};

// One call found in the sources. An empty map means "Resources", and where holds the relative path
// and line, as in "a.cpp:3".
struct Use
{
    QString map;
    QString key;
    QString where;
};

// A string literal as written in our sources: "x", u"x", QStringLiteral("x"),
// QLatin1String("x") or u"x"_s.
const QString literal = QStringLiteral(
    R"re((?|(?:QStringLiteral|QLatin1String|QLatin1StringView)\(\s*"((?:[^"\\]|\\.)*)"\s*\)|(?:u8?)?"((?:[^"\\]|\\.)*)"(?:_s|_qs|_L1)?))re");

// Undoes the escaped quote and the escaped backslash and nothing else; a sequence such as \n stays
// as the two characters written in the source.
QString unescape(QString s)
{
    s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return s;
}

// Every GetResString call whose map and key are literals; a call with a
// variable key cannot be checked here.
QList<Use> scanSources(const QString &root)
{
    // The literal pattern uses a branch reset group, (?|...), so both spellings of a literal fill
    // the same capture number: 1 is the map and 2 the key. White space may include line breaks, so
    // a call split over lines is found too.
    const QRegularExpression twoArgs(QStringLiteral(R"(\bGetResString\(\s*)") + literal
                                     + QStringLiteral(R"(\s*,\s*)") + literal + QStringLiteral(R"(\s*\))"));
    // The closing bracket straight after the first literal keeps this pattern from matching the
    // start of a call with two arguments.
    const QRegularExpression oneArg(QStringLiteral(R"(\bGetResString\(\s*)") + literal
                                    + QStringLiteral(R"(\s*\))"));
    QList<Use> uses;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // Turns an offset into a line number counted from 1 by counting the line breaks before it.
        const auto lineOf = [&text](qsizetype pos) { return text.left(pos).count(QLatin1Char('\n')) + 1; };
        const QString rel = QDir(root).relativeFilePath(path);
        for (auto m = twoArgs.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            QString map = unescape(match.captured(1));
            // A call that names the default map has to give the same id as a call without a map.
            if (map == QLatin1String("Resources"))
                map.clear();
            uses.append({map, unescape(match.captured(2)),
                         QStringLiteral("%1:%2").arg(rel).arg(lineOf(match.capturedStart()))});
        }
        for (auto m = oneArg.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            uses.append({QString(), unescape(match.captured(1)),
                         QStringLiteral("%1:%2").arg(rel).arg(lineOf(match.capturedStart()))});
        }
    }
    return uses;
}

// "map\nkey" of every message with a non-empty translation, per language.
QHash<QString, QSet<QString>> readTranslations(const QString &folder, QStringList *errors)
{
    // Problems are added to the caller's list and reading goes on, so one run reports the faults
    // of all files together.
    QHash<QString, QSet<QString>> byLanguage;
    // The same key in two files must say the same thing: which file's text
    // shows would otherwise depend on the order the translators load in.
    QHash<QString, QPair<QString, QString>> seen; // lang + map + key -> (text, file)
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ts")}, QDir::Files)) {
        QString lang;
        // The underscore and the extension are part of the comparison: shell_zh_Hans.ts yields
        // zh_Hans, while a file with no listed language yields nothing and is reported.
        for (const QString &l : languages)
            if (name.endsWith(QLatin1Char('_') + l + QStringLiteral(".ts")))
                lang = l;
        if (lang.isEmpty()) {
            errors->append(name + QStringLiteral(": not named <area>_<language>.ts"));
            continue;
        }
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            errors->append(name + QStringLiteral(": cannot be read"));
            continue;
        }
        // In a .ts file the context name precedes its messages and a source precedes its
        // translation, so remembering the latest of each is enough to build the id.
        QXmlStreamReader xml(&f);
        QString context, source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                // In its default mode readElementText treats a child element as an error, so a
                // translation with plural forms inside ends the loop and is reported below.
                const QString text = xml.readElementText();
                // A blank translation is not recorded, which makes its key count as missing in
                // that language.
                if (!text.trimmed().isEmpty()) {
                    const QString map = context == QLatin1String("Resources") ? QString() : context;
                    const QString id = map + QLatin1Char('\n') + source;
                    byLanguage[lang].insert(id);
                    // The same text in two files is accepted. When the texts differ, the first
                    // stays in the table as the reference for later files.
                    const auto earlier = seen.constFind(lang + QLatin1Char('\n') + id);
                    if (earlier != seen.constEnd() && earlier->first != text)
                        errors->append(QStringLiteral("%1: \"%2\" differs from its text in %3")
                                           .arg(name, source, earlier->second));
                    else
                        seen.insert(lang + QLatin1Char('\n') + id, {text, name});
                }
            }
        }
        if (xml.hasError())
            errors->append(QStringLiteral("%1:%2: %3").arg(name).arg(xml.lineNumber()).arg(xml.errorString()));
    }
    return byLanguage;
}

} // namespace

class TestResourceKeys : public QObject
{
    Q_OBJECT
private slots:
    void everyKeyUsedHasATextInEveryLanguage()
    {
        // The macro comes from the build and must expand to a string literal, since QStringLiteral
        // accepts nothing else.
        const QString root = QStringLiteral(MORVANE_SOURCE_DIR);
        const QList<Use> uses = scanSources(root + QStringLiteral("/src"));
        // Without this check a wrong path would leave nothing to compare and the test would pass.
        QVERIFY2(!uses.isEmpty(), "no GetResString call found: the scan is broken");

        QStringList errors;
        const auto texts = readTranslations(root + QStringLiteral("/resources/translations"), &errors);
        for (const Use &use : uses) {
            for (const QString &lang : languages) {
                // A language without any file gives an empty set here, so each key used is
                // reported for it.
                if (!texts.value(lang).contains(use.map + QLatin1Char('\n') + use.key))
                    errors.append(QStringLiteral("%1: \"%2\" of map \"%3\" has no %4 text")
                                      .arg(use.where, use.key, use.map.isEmpty() ? QStringLiteral("Resources") : use.map, lang));
            }
        }
        // Two calls with the same key on one source line produce identical messages; one is
        // enough.
        errors.removeDuplicates();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    // Six calls are written and five expected: the last has a variable as its map, so neither
    // pattern may match it.
    void scanFindsEveryFormOfLiteral()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("a.cpp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("GetResString(\"UartRes\", \"ComNoOpen\");\n"
                "GetResString(QStringLiteral(\"SetRes\"), QStringLiteral(\"ChangedTheme\"));\n"
                "GetResString( \"EncodeError\" );\n"
                "GetResString(QStringLiteral(\"PivotHelp\"));\n"
                "GetResString(u\"AboutRes\"_s, u\"Praise\"_s);\n"
                "GetResString(map, \"NotALiteralMap\");\n");
        // Closing writes the buffered text to disk before the scanner opens the file for itself.
        f.close();
        QStringList found;
        for (const Use &u : scanSources(dir.path()))
            found.append(u.map + QLatin1Char('/') + u.key);
        // The scanner lists calls with two arguments before those with one, and sorting removes
        // that order from the comparison. The slash sorts before letters, so entries with an empty
        // map come first.
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("/EncodeError"), QStringLiteral("/PivotHelp"),
                                     QStringLiteral("AboutRes/Praise"), QStringLiteral("SetRes/ChangedTheme"),
                                     QStringLiteral("UartRes/ComNoOpen")}));
    }

    // The request may differ in case from the code that is loaded: "zh-hant" has to come back as
    // "Zh-Hant", the spelling used from then on.
    void compiledTextsFollowTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("tag");
        QTest::newRow("English") << "en-US" << "en-US" << "en-US";
        QTest::newRow("Simplified Chinese") << "zh-Hans" << "zh-Hans" << "zh-Hans";
        QTest::newRow("Traditional Chinese, any case") << "zh-hant" << "Zh-Hant" << "Zh-Hant";
        QTest::newRow("Japanese") << "ja" << "ja" << "ja";
    }
    void compiledTextsFollowTheChosenLanguage()
    {
        QFETCH(QString, requested);
        QFETCH(QString, loaded);
        QFETCH(QString, tag);
        QCOMPARE(LoadResLanguage(requested), loaded);
        QCOMPARE(CurrentResLanguage(), loaded);
        // Each language carries its own tag under this key.
        QCOMPARE(GetResString("WinOSLanguage"), tag);
        // Naming the map "Resources" must find the same text as leaving it out.
        QCOMPARE(GetResString("Resources", "WinOSLanguage"), tag);
    }

    // An unsupported language has to end in one of the four supported codes; which one is left
    // open here.
    void unknownLanguageAndUnknownKey()
    {
        const QString code = LoadResLanguage(QStringLiteral("fr-FR"));
        QVERIFY(QStringList({"en-US", "zh-Hans", "Zh-Hant", "ja"}).contains(code));
        QCOMPARE(GetResString("NoSuchKeyAnywhere"), QStringLiteral("NoSuchKeyAnywhere"));
    }

    // For Chinese the territory decides the script, mainland China and Singapore simplified,
    // Taiwan, Hong Kong and Macao traditional, unless the script is given. Languages without
    // texts, and the C locale, get English.
    void nearestLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::newRow("Japan") << "ja_JP" << "ja";
        QTest::newRow("mainland China") << "zh_CN" << "zh-Hans";
        QTest::newRow("Singapore") << "zh_SG" << "zh-Hans";
        QTest::newRow("Taiwan") << "zh_TW" << "Zh-Hant";
        QTest::newRow("Hong Kong") << "zh_HK" << "Zh-Hant";
        QTest::newRow("Macao") << "zh_MO" << "Zh-Hant";
        QTest::newRow("traditional script") << "zh-Hant" << "Zh-Hant";
        QTest::newRow("British English") << "en_GB" << "en-US";
        QTest::newRow("French") << "fr_FR" << "en-US";
        QTest::newRow("C locale") << "C" << "en-US";
    }
    void nearestLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QCOMPARE(NearestResLanguage(QLocale(locale)), code);
    }

    // Indexes 1 to 4 name a language. Index 0 and values outside the range, on either side, give
    // an empty code, so a settings file edited by hand cannot select a language that does not
    // exist.
    void languageIndexes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::newRow("default") << 0 << "";
        QTest::newRow("English") << 1 << "en-US";
        QTest::newRow("Simplified") << 2 << "zh-Hans";
        QTest::newRow("Traditional") << 3 << "Zh-Hant";
        QTest::newRow("Japanese") << 4 << "ja";
        QTest::newRow("hand-edited 9") << 9 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void languageIndexes()
    {
        QFETCH(int, index);
        QFETCH(QString, code);
        QCOMPARE(ResLanguageCode(index), code);
    }
};

// The guiless form creates a QCoreApplication, so these tests run without a display but must not
// use widgets.
QTEST_GUILESS_MAIN(TestResourceKeys)
#include "tst_resourcekeys.moc"
