#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// The settings store: typed values by string key, kept in a JSON file in the
// application's local data folder so that an int comes back as an int after a
// restart. Safe to call from any thread.
//
// Kept with their type: bool, integers, finite doubles, strings, and lists and
// maps of these (nested as deep as needed). An invalid QVariant means "absent":
// saving it removes the key. Entries of the file that the store cannot read back
// are kept as they are and written out again, never dropped.
//
// Several windows of the program may share the data folder: a write puts only
// the keys this store changed since its last write over the file as it is on
// disk at that moment, under a lock file (settings.json.lock) beside it, so
// no window undoes another's changes. A store does not pick up the other
// windows' values until its next start.
class AppConfig
{
public:
    // Stores value under key (replacing any old value) and writes the file, or,
    // inside a Batch, leaves the write to the batch's end. Returns false when the
    // value's type cannot be stored (the old value stays) or the file could not
    // be written (the value is still kept in memory for this run).
    static bool Save(const QString &key, const QVariant &value);
    // Stores every value of values and writes the file once.
    static bool SaveMany(const QVariantMap &values);
    // The stored value, or nothing when the key was never saved.
    static std::optional<QVariant> Read(const QString &key);

    // Checked conversions for callers: nothing when absent or of another type.
    static std::optional<QString> ReadString(const QString &key);
    static std::optional<int> ReadInt(const QString &key);
    static std::optional<bool> ReadBool(const QString &key);
    static std::optional<double> ReadDouble(const QString &key);

    // While one exists, saves only change the values in memory; the last one to
    // end writes the file once if anything changed. For bursts of saves, such as
    // the way out of the program.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // What the user is told about the settings file, once per kind and run.
    enum class Problem {
        DamagedFileKept,  // the file did not parse; file = the copy it was moved to
        FileNotRead,      // the file exists but could not be read: it is never written
        FolderNotCreated, // the data folder could not be made
        WriteFailed,      // the file could not be written (full disk, a folder in its place, ...)
    };
    struct Notice
    {
        Problem problem;
        QString file;
        QString detail; // the system's reason, may be empty
    };
    // Called (outside the store's lock, on the thread that met the problem) once
    // per kind of problem; problems met before a handler is set are handed to the
    // next handler set. An empty handler stops the calls.
    static void SetNoticeHandler(std::function<void(const Notice &)> handler);

    // The application's local folder (created on demand), where script,
    // command-list and configuration files live.
    static QString LocalFolder();
    // The settings file itself.
    static QString SettingsFile();

    // Typed properties over the same store.
    static int AppTheme();
    // Nothing removes the choice, so the system's theme applies again.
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

    // Points the store (and LocalFolder) at another folder and reloads from it,
    // as a fresh start of the program would. For tests and for a second instance;
    // call before other threads use the store.
    static void SetFolder(const QString &folder);
    // The last write error text, empty when the last write succeeded.
    static QString LastError();

private:
    AppConfig() = default;
};
