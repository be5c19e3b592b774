#pragma once

#include <QLocale>
#include <QString>

// User texts by resource map and key. The default map is "" (or "Resources");
// the others are "UartRes", "SetRes", "GraphRes" and "AboutRes". A key with no
// text in the current language falls back to its English text, and a key with
// no text at all comes back as the key itself.
QString GetResString(const QString &map, const QString &key);
inline QString GetResString(const QString &key) { return GetResString(QString(), key); }

// Installs the texts of one language ("en-US", "zh-Hans", "Zh-Hant" or "ja");
// an empty or unknown code picks the nearest of the four to the system language.
// Returns the code actually loaded. Call before the first lookup.
QString LoadResLanguage(const QString &code);

// The language code the texts currently come from.
QString CurrentResLanguage();

// The one of the four interface languages nearest to a locale: Japanese, Chinese
// in traditional script (or of Taiwan, Hong Kong, Macao), other Chinese, and
// English for everything else.
QString NearestResLanguage(const QLocale &locale);

// The language code of an "AppLanguage" index: 0 follows the system (""),
// 1 "en-US", 2 "zh-Hans", 3 "Zh-Hant", 4 "ja"; other indexes follow the system.
QString ResLanguageCode(int index);

// One resource map, for code that looks up many texts of the same map.
class ResourceMap
{
public:
    explicit ResourceMap(const QString &map = QString()) : m_map(map) {}
    QString GetString(const QString &key) const { return GetResString(m_map, key); }
    QString Map() const { return m_map; }

private:
    QString m_map;
};
