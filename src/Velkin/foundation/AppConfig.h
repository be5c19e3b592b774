#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The settings store: typed values by string key, kept in a JSON file in the
// application's local data folder so that an int comes back as an int after a
// restart. Safe to call from any thread.
class AppConfig
{
public:
    // Stores value under key (replacing any old value) and writes the file at once.
    // Returns false when the file could not be written; the value is still kept in
    // memory for this run.
    static bool Save(const QString &key, const QVariant &value);
    // Stores every value of values and writes the file once: for callers that
    // change many keys together.
    static bool SaveMany(const QVariantMap &values);
    // The stored value, or nothing when the key was never saved.
    static std::optional<QVariant> Read(const QString &key);

    // Checked conversions for callers: nothing when absent or of another type.
    static std::optional<QString> ReadString(const QString &key);
    static std::optional<int> ReadInt(const QString &key);
    static std::optional<bool> ReadBool(const QString &key);
    static std::optional<double> ReadDouble(const QString &key);

    // The application's local folder (created on demand), where script,
    // command-list and configuration files live.
    static QString LocalFolder();

    // Typed properties over the same store.
    static int AppTheme();
    static void SetAppTheme(std::optional<int> value);
    static int AppLanguage();
    static void SetAppLanguage(int value);
    static bool StatusBarHide();
    static void SetStatusBarHide(bool value);
    static bool IsSteadyDisplay();
    static void SetIsSteadyDisplay(bool value);

    enum class Theme { Light = 1, Dark = 2 };
    // 1 is Light, 2 is Dark; anything else leaves the choice to the system.
    static std::optional<Theme> GetAppTheme(std::optional<int> i);

    // Points the store (and LocalFolder) at another folder and reloads from it.
    // For tests and for a second instance; call before other threads use the store.
    static void SetFolder(const QString &folder);
    // The last write error text, empty when the last write succeeded.
    static QString LastError();

private:
    AppConfig() = default;
};
