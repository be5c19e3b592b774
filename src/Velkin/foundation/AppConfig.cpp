#include "Velkin/foundation/AppConfig.h"

#include "Velkin/foundation/DamagedFile.h"
#include "Velkin/foundation/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QVariant>
#include <QtDebug>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/statvfs.h>
#include <vector>

namespace {

struct Store
{
    QMutex lock;
    bool loaded = false;
    QString folder;
    QVariantMap values;
    // Entries of the file that are not ours to read: written back unchanged.
    QJsonObject foreign;
    QString lastError;
    // Set when an existing file could not be read: it must not be replaced.
    bool readOnly = false;
    int batchDepth = 0;
    // Keys this store changed (set or removed) since its last write: all it
    // writes, over the file as another window may have left it.
    QSet<QString> changed;
    QSet<AppConfig::Problem> reported;
    std::vector<AppConfig::Notice> pending;
    std::function<void(const AppConfig::Notice &)> handler;
};

Store &store()
{
    // A function-local static is built on first use, and C++ makes that thread-safe.
    static Store s;
    return s;
}

QString defaultFolder()
{
    const QString env = qEnvironmentVariable("MORVANE_DATA_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// How long a write waits for another window's write to finish.
constexpr int kLockWaitMs = 10000;

QString settingsFile(const Store &s)
{
    return s.folder + QStringLiteral("/settings.json");
}

// Only queues the notice, because the lock is held here. A repeat of the same kind is dropped,
// even for another file, until SetFolder clears the record.
void report(Store &s, AppConfig::Problem problem, const QString &file, const QString &detail)
{
    if (s.reported.contains(problem))
        return;
    s.reported.insert(problem);
    s.pending.push_back({problem, file, detail});
}

// Hands pending notices to the handler; called with the lock released, so a
// handler may use the store.
void deliverNotices()
{
    Store &s = store();
    std::vector<AppConfig::Notice> notices;
    std::function<void(const AppConfig::Notice &)> handler;
    {
        QMutexLocker locker(&s.lock);
        // Without a handler the notices stay queued for the next one set.
        if (!s.handler || s.pending.empty())
            return;
        // Swapping empties the queue under the lock, so two threads cannot deliver the same
        // notice. The handler is copied as well, since it may be replaced while the calls run.
        notices.swap(s.pending);
        handler = s.handler;
    }
    for (const AppConfig::Notice &n : notices)
        handler(n);
}

// Each value is written as {"t": type, "v": value}, so the type travels beside
// it: "b" bool, "i" integer, "d" double, "s" string, "l" list, "m" map (of such
// entries). False for a value the store cannot give back as it was.
bool toEntry(const QVariant &v, QJsonObject *entry)
{
    const auto put = [entry](const char *type, const QJsonValue &value) {
        entry->insert(QStringLiteral("t"), QLatin1String(type));
        entry->insert(QStringLiteral("v"), value);
        return true;
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
        return put("b", v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // The integer's width is not recorded: a short 5 is read back from the file as an int 5.
        return put("i", v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // A larger value would turn negative in the signed 64-bit number that is written, so it is
        // refused.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        return put("i", v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no NaN or infinity: they would come back as nothing.
        if (!std::isfinite(v.toDouble()))
            return false;
        return put("d", v.toDouble());
    case QMetaType::QString:
        return put("s", v.toString());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray items;
        // One item that cannot be stored, including an invalid QVariant, makes the whole list
        // fail. A QStringList is read back from the file as a QVariantList of strings.
        for (const QVariant &item : v.toList()) {
            QJsonObject e;
            if (!toEntry(item, &e))
                return false;
            items.append(e);
        }
        return put("l", items);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject items;
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QJsonObject e;
            if (!toEntry(it.value(), &e))
                return false;
            items.insert(it.key(), e);
        }
        return put("m", items);
    }
    default:
        return false;
    }
}

// The value of an entry written by toEntry; nothing for anything else.
std::optional<QVariant> fromEntry(const QJsonValue &json)
{
    const QJsonObject entry = json.toObject();
    if (entry.size() != 2)
        return std::nullopt;
    const QString t = entry.value(QStringLiteral("t")).toString();
    const QJsonValue v = entry.value(QStringLiteral("v"));
    if (t == QLatin1String("b") && v.isBool())
        return QVariant(v.toBool());
    if (t == QLatin1String("i") && v.isDouble()) {
        // toInteger() gives 0 for a number outside 64 bits (1e300, 2^63) or
        // with a fraction: such an entry is not ours to read as an integer.
        const qint64 n = v.toInteger();
        if (n == 0 && v.toDouble() != 0)
            return std::nullopt;
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return QVariant(int(n));
        return QVariant(qlonglong(n));
    }
    if (t == QLatin1String("d") && v.isDouble())
        return QVariant(v.toDouble());
    if (t == QLatin1String("s") && v.isString())
        return QVariant(v.toString());
    if (t == QLatin1String("l") && v.isArray()) {
        QVariantList items;
        for (const QJsonValue &item : v.toArray()) {
            const auto value = fromEntry(item);
            if (!value)
                return std::nullopt;
            items.append(*value);
        }
        return QVariant(items);
    }
    if (t == QLatin1String("m") && v.isObject()) {
        QVariantMap items;
        const QJsonObject map = v.toObject();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const auto value = fromEntry(it.value());
            if (!value)
                return std::nullopt;
            items.insert(it.key(), *value);
        }
        return QVariant(items);
    }
    return std::nullopt;
}

// The settings file as it is on disk now.
struct DiskFile
{
    enum State { Missing, Read, Damaged, Unreadable } state = Missing;
    QJsonObject root;
    QString reason;
};

DiskFile readDisk(const QString &path)
{
    DiskFile disk;
    if (!QFileInfo::exists(path))
        return disk;
    QFile f(path);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly))
        data = f.readAll();
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        disk.state = DiskFile::Unreadable;
        disk.reason = f.errorString();
        return disk;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        disk.state = DiskFile::Read;
        disk.root = doc.object();
        return disk;
    }
    disk.state = DiskFile::Damaged;
    disk.reason = error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString();
    return disk;
}

// A file that does not parse is moved aside and never overwritten; false when
// it could not be moved (it must not be replaced either).
bool keepDamaged(Store &s, const QString &path, const QString &reason)
{
    if (const auto kept = KeepDamagedFile(path)) {
        report(s, AppConfig::Problem::DamagedFileKept, *kept, reason);
        return true;
    }
    report(s, AppConfig::Problem::FileNotRead, path, reason);
    return false;
}

// A damaged file is kept aside and the store starts empty; a file that cannot
// be read at all blocks every write.
void ensureLoaded(Store &s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    if (s.folder.isEmpty())
        s.folder = defaultFolder();
    const QString path = settingsFile(s);
    const DiskFile disk = readDisk(path);
    switch (disk.state) {
    case DiskFile::Missing:
        return;
    case DiskFile::Unreadable:
        s.readOnly = true;
        report(s, AppConfig::Problem::FileNotRead, path, disk.reason);
        return;
    case DiskFile::Damaged:
        s.readOnly = !keepDamaged(s, path, disk.reason);
        return;
    case DiskFile::Read:
        for (auto it = disk.root.constBegin(); it != disk.root.constEnd(); ++it) {
            if (const auto value = fromEntry(it.value()))
                s.values.insert(it.key(), *value);
            else
                s.foreign.insert(it.key(), it.value());
        }
        return;
    }
}

// Why the lock could not be taken, in the words the user is shown. A full
// disk stops the lock file first (it holds a few bytes), so say that plainly.
QString lockFailure(const QLockFile &lock, const QString &folder)
{
    if (lock.error() == QLockFile::LockFailedError)
        return QStringLiteral("%1 is held by another program").arg(lock.fileName());
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_bavail == 0)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return QStringLiteral("cannot make the lock file %1").arg(lock.fileName());
}

// Everything the store holds, as file entries.
QJsonObject allEntries(const Store &s)
{
    QJsonObject root = s.foreign;
    for (auto it = s.values.cbegin(); it != s.values.cend(); ++it) {
        QJsonObject entry;
        toEntry(it.value(), &entry); // only storable values get here
        root.insert(it.key(), entry);
    }
    return root;
}

bool writeFile(Store &s)
{
    const QString path = settingsFile(s);
    if (s.readOnly) {
        s.lastError = QStringLiteral("%1 could not be read, so it is not replaced").arg(path);
        return false;
    }
    if (!QDir().mkpath(s.folder)) {
        s.lastError = QStringLiteral("cannot create %1").arg(s.folder);
        report(s, AppConfig::Problem::FolderNotCreated, s.folder, QString());
        return false;
    }
    // Another window of the program may use the same folder: the read, merge
    // and write of the file happen under one lock, so that neither undoes the
    // other's changes.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        s.lastError = lockFailure(lock, s.folder);
        report(s, AppConfig::Problem::WriteFailed, path, s.lastError);
        return false;
    }
    const DiskFile disk = readDisk(path);
    QJsonObject root;
    switch (disk.state) {
    case DiskFile::Read:
        // Only what this store changed goes over the file as it is now.
        root = disk.root;
        for (const QString &key : std::as_const(s.changed)) {
            const auto value = s.values.constFind(key);
            if (value == s.values.constEnd()) {
                root.remove(key);
                continue;
            }
            QJsonObject entry;
            toEntry(*value, &entry);
            root.insert(key, entry);
        }
        break;
    case DiskFile::Unreadable:
        if (QFileInfo(path).isFile()) {
            s.lastError = QStringLiteral("%1 could not be read, so it is not replaced").arg(path);
            report(s, AppConfig::Problem::FileNotRead, path, disk.reason);
            return false;
        }
        // Something else in the file's place: the write fails and says so.
        root = allEntries(s);
        break;
    case DiskFile::Damaged:
        if (!keepDamaged(s, path, disk.reason)) {
            s.lastError = QStringLiteral("%1 could not be read, so it is not replaced").arg(path);
            return false;
        }
        root = allEntries(s);
        break;
    case DiskFile::Missing:
        root = allEntries(s);
        break;
    }
    const SafeFileWriter::Result written =
        SafeFileWriter::Write(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!written) {
        s.lastError = written.error;
        report(s, AppConfig::Problem::WriteFailed, path, s.lastError);
        return false;
    }
    s.lastError.clear();
    s.changed.clear();
    return true;
}

// Puts value under key in memory; false (nothing changed) when it cannot be stored.
bool put(Store &s, const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        if (s.values.remove(key) + int(s.foreign.contains(key)) > 0) {
            s.foreign.remove(key);
            s.changed.insert(key);
        }
        return true;
    }
    QJsonObject probe;
    if (!toEntry(value, &probe)) {
        s.lastError = QStringLiteral("a value of type %1 cannot be stored (key %2)")
                          .arg(QString::fromLatin1(value.metaType().name()), key);
        qWarning().noquote() << "AppConfig:" << s.lastError;
        return false;
    }
    // The same value of the same type again: nothing to write.
    const auto old = s.values.constFind(key);
    if (old != s.values.constEnd() && old->typeId() == value.typeId() && *old == value)
        return true;
    s.values.insert(key, value);
    s.foreign.remove(key);
    s.changed.insert(key);
    return true;
}

// Writes now unless a batch is open.
bool commit(Store &s)
{
    if (s.batchDepth > 0 || s.changed.isEmpty())
        return true;
    return writeFile(s);
}

} // namespace

bool AppConfig::Save(const QString &key, const QVariant &value)
{
    bool ok = false;
    {
        Store &s = store();
        QMutexLocker locker(&s.lock);
        ensureLoaded(s);
        ok = put(s, key, value);
        // commit stands first so that it runs even when put failed, which lets changes left by an
        // earlier failed write go out.
        ok = commit(s) && ok;
    }
    deliverNotices();
    return ok;
}

bool AppConfig::SaveMany(const QVariantMap &values)
{
    bool ok = true;
    {
        Store &s = store();
        QMutexLocker locker(&s.lock);
        ensureLoaded(s);
        // put stands before ok so that each value is tried; one that cannot be stored does not
        // hold back the rest.
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            ok = put(s, it.key(), it.value()) && ok;
        ok = commit(s) && ok;
    }
    deliverNotices();
    return ok;
}

AppConfig::Batch::Batch()
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    ++s.batchDepth;
}

AppConfig::Batch::~Batch()
{
    {
        Store &s = store();
        QMutexLocker locker(&s.lock);
        // A destructor cannot return the result, so a failed write shows only through LastError
        // and the notices.
        if (--s.batchDepth == 0)
            commit(s);
    }
    deliverNotices();
}

void AppConfig::SetNoticeHandler(std::function<void(const Notice &)> handler)
{
    {
        Store &s = store();
        QMutexLocker locker(&s.lock);
        // Loading before the handler is set queues any problem with the file, and the delivery
        // below hands it over at once.
        ensureLoaded(s);
        s.handler = std::move(handler);
    }
    deliverNotices();
}

std::optional<QVariant> AppConfig::Read(const QString &key)
{
    std::optional<QVariant> value;
    {
        Store &s = store();
        QMutexLocker locker(&s.lock);
        ensureLoaded(s);
        auto it = s.values.constFind(key);
        if (it != s.values.constEnd())
            value = it.value();
    }
    deliverNotices();
    return value;
}

std::optional<QString> AppConfig::ReadString(const QString &key)
{
    const auto v = Read(key);
    // The stored type must match exactly, since QVariant would otherwise turn an int 5 into the
    // text "5".
    if (!v || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

std::optional<int> AppConfig::ReadInt(const QString &key)
{
    const auto v = Read(key);
    if (!v || v->typeId() != QMetaType::Int)
        return std::nullopt;
    return v->toInt();
}

std::optional<bool> AppConfig::ReadBool(const QString &key)
{
    const auto v = Read(key);
    if (!v || v->typeId() != QMetaType::Bool)
        return std::nullopt;
    return v->toBool();
}

std::optional<double> AppConfig::ReadDouble(const QString &key)
{
    const auto v = Read(key);
    // A stored int is accepted because it fits a double exactly; a 64-bit integer may not and
    // gives nothing.
    if (!v || (v->typeId() != QMetaType::Double && v->typeId() != QMetaType::Int))
        return std::nullopt;
    return v->toDouble();
}

QString AppConfig::LocalFolder()
{
    Store &s = store();
    QString folder;
    {
        QMutexLocker locker(&s.lock);
        ensureLoaded(s);
        folder = s.folder;
    }
    deliverNotices();
    QDir().mkpath(folder);
    return folder;
}

QString AppConfig::SettingsFile()
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    ensureLoaded(s);
    return settingsFile(s);
}

int AppConfig::AppTheme()
{
    // An absent choice reads as 0, which GetAppTheme maps to nothing, meaning the system's theme.
    return ReadInt(QStringLiteral("AppTheme")).value_or(0);
}

void AppConfig::SetAppTheme(std::optional<int> value)
{
    // The invalid QVariant makes put remove the key.
    Save(QStringLiteral("AppTheme"), value ? QVariant(*value) : QVariant());
}

int AppConfig::AppLanguage()
{
    return ReadInt(QStringLiteral("AppLanguage")).value_or(0);
}

void AppConfig::SetAppLanguage(int value)
{
    Save(QStringLiteral("AppLanguage"), value);
}

bool AppConfig::StatusBarHide()
{
    return ReadBool(QStringLiteral("AppStatusBarState")).value_or(false);
}

void AppConfig::SetStatusBarHide(bool value)
{
    Save(QStringLiteral("AppStatusBarState"), value);
}

bool AppConfig::IsSteadyDisplay()
{
    return ReadBool(QStringLiteral("AppIsSteadyDisplay")).value_or(false);
}

void AppConfig::SetIsSteadyDisplay(bool value)
{
    Save(QStringLiteral("AppIsSteadyDisplay"), value);
}

std::optional<AppConfig::Theme> AppConfig::GetAppTheme(std::optional<int> i)
{
    if (i == 1)
        return Theme::Light;
    if (i == 2)
        return Theme::Dark;
    return std::nullopt;
}

void AppConfig::SetFolder(const QString &folder)
{
    {
        Store &s = store();
        QMutexLocker locker(&s.lock);
        s.folder = folder;
        s.values.clear();
        s.foreign = {};
        s.lastError.clear();
        s.readOnly = false;
        s.changed.clear();
        s.reported.clear();
        s.pending.clear();
        s.loaded = false;
        ensureLoaded(s);
    }
    deliverNotices();
}

QString AppConfig::LastError()
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    return s.lastError;
}
