/*
 * Looks up user texts by key and switches the application's language by replacing the installed
 * translators. LoadResLanguage settles the code, removes the old translators and installs the new
 * ones; GetResString then finds texts through Qt's translation lookup. The current code and the
 * translators are shared state behind one lock.
 */
#include "Velkin/foundation/ResourceText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMutex>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

struct Loaded
{
    QMutex lock;
    QString code;
    // Qt doesn't take ownership of installed translators, so they must stay alive here while in
    // use.
    std::vector<std::unique_ptr<QTranslator>> translators;
};

Loaded &loaded()
{
    static Loaded l;
    return l;
}

// File suffix of the compiled texts of a language code.
QString fileSuffix(const QString &code)
{
    if (code == QLatin1String("zh-Hans"))
        return QStringLiteral("zh_Hans");
    if (code == QLatin1String("Zh-Hant"))
        return QStringLiteral("zh_Hant");
    if (code == QLatin1String("ja"))
        return QStringLiteral("ja");
    return QStringLiteral("en_US");
}

// Brings a code to the one spelling that fileSuffix compares with: "ZH-HANS" becomes "zh-Hans". An
// unknown or empty code falls back to the system's language.
QString canonical(const QString &requested)
{
    if (requested.compare(QLatin1String("en-US"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("en-US");
    if (requested.compare(QLatin1String("zh-Hans"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("zh-Hans");
    if (requested.compare(QLatin1String("Zh-Hant"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Zh-Hant");
    if (requested.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ja");
    return NearestResLanguage(QLocale::system());
}

// Installs every compiled text file of one language (one per area).
void install(Loaded &l, const QString &code)
{
    // For "ja" the suffix is "_ja.qm"; files of other languages are passed over.
    const QString suffix = QLatin1Char('_') + fileSuffix(code) + QStringLiteral(".qm");
    const QDir dir(QStringLiteral(":/i18n"));
    for (const QString &name : dir.entryList({QStringLiteral("*.qm")}, QDir::Files)) {
        if (!name.endsWith(suffix))
            continue;
        auto t = std::make_unique<QTranslator>();
        // A file that fails to load is dropped, and its texts fall back to the translators
        // beneath.
        if (t->load(dir.filePath(name)) && QCoreApplication::installTranslator(t.get()))
            l.translators.push_back(std::move(t));
    }
}

} // namespace

QString GetResString(const QString &map, const QString &key)
{
    // The byte arrays are locals so that the pointers passed to translate stay valid. When no
    // translator knows the key, the key itself is returned.
    const QByteArray context = map.isEmpty() ? QByteArrayLiteral("Resources") : map.toUtf8();
    const QByteArray source = key.toUtf8();
    return QCoreApplication::translate(context.constData(), source.constData());
}

QString LoadResLanguage(const QString &requested)
{
    const QString code = canonical(requested);

    Loaded &l = loaded();
    QMutexLocker locker(&l.lock);
    // The old language must go first, or its texts could still be found where the new files lack
    // them.
    for (auto &t : l.translators)
        QCoreApplication::removeTranslator(t.get());
    l.translators.clear();

    // The translator installed last is asked first: English underneath, so a
    // text missing in another language shows in English rather than as its key.
    if (code != QLatin1String("en-US"))
        install(l, QStringLiteral("en-US"));
    install(l, code);
    // Qt's own texts (file pickers, standard buttons) in the same language.
    auto qt = std::make_unique<QTranslator>();
    // A language without such a file is no failure; Qt then shows its built-in texts.
    if (qt->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(qt.get()))
        l.translators.push_back(std::move(qt));
    l.code = code;
    return code;
}

QString CurrentResLanguage()
{
    Loaded &l = loaded();
    QMutexLocker locker(&l.lock);
    // Null until LoadResLanguage has run once.
    return l.code;
}

QString NearestResLanguage(const QLocale &locale)
{
    if (locale.language() == QLocale::Japanese)
        return QStringLiteral("ja");
    if (locale.language() == QLocale::Chinese) {
        // The territory decides too, so a Chinese locale for Hong Kong gets Traditional texts
        // whatever its script.
        if (locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan
            || locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
            return QStringLiteral("Zh-Hant");
        return QStringLiteral("zh-Hans");
    }
    return QStringLiteral("en-US");
}

QString ResLanguageCode(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("en-US");
    case 2:
        return QStringLiteral("zh-Hans");
    case 3:
        return QStringLiteral("Zh-Hant");
    case 4:
        return QStringLiteral("ja");
    default:
        // An empty code, passed on to LoadResLanguage, selects the system's language.
        return QString();
    }
}
