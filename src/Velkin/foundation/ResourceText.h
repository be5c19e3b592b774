#pragma once

#include <QString>

// User texts by resource map and key. The default map is "" (or "Resources");
// the others are "UartRes", "SetRes", "GraphRes" and "AboutRes". A key with no
// text in the current language comes back as the key itself.
QString GetResString(const QString &map, const QString &key);
inline QString GetResString(const QString &key) { return GetResString(QString(), key); }

// Installs the texts of one language ("en-US", "zh-Hans", "Zh-Hant" or "ja");
// an empty or unknown code picks the nearest of the four to the system language.
// Returns the code actually loaded. Call before the first lookup.
QString LoadResLanguage(const QString &code);

// The language code the texts currently come from.
QString CurrentResLanguage();
