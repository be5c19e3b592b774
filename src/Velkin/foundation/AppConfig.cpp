#include "Velkin/foundation/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

namespace {

struct Store
{
    QMutex lock;
    bool loaded = false;
    QString folder;
    QVariantMap values;
    QString lastError;
};

Store &store()
{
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

QString settingsFile(const Store &s)
{
    return s.folder + QStringLiteral("/settings.json");
}

// JSON keeps ints, bools, doubles and strings apart; a double that holds a whole
// number is written as such, so the stored type travels beside the value.
QJsonObject toJson(const QVariantMap &values)
{
    QJsonObject root;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QJsonObject entry;
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::Bool:
            entry.insert(QStringLiteral("t"), QStringLiteral("b"));
            entry.insert(QStringLiteral("v"), v.toBool());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            entry.insert(QStringLiteral("t"), QStringLiteral("i"));
            entry.insert(QStringLiteral("v"), v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            entry.insert(QStringLiteral("t"), QStringLiteral("d"));
            entry.insert(QStringLiteral("v"), v.toDouble());
            break;
        default:
            entry.insert(QStringLiteral("t"), QStringLiteral("s"));
            entry.insert(QStringLiteral("v"), v.toString());
            break;
        }
        root.insert(it.key(), entry);
    }
    return root;
}

QVariantMap fromJson(const QJsonObject &root)
{
    QVariantMap values;
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QString t = entry.value(QStringLiteral("t")).toString();
        const QJsonValue v = entry.value(QStringLiteral("v"));
        if (t == QLatin1String("b") && v.isBool())
            values.insert(it.key(), v.toBool());
        else if (t == QLatin1String("i") && v.isDouble())
            values.insert(it.key(), int(v.toInteger()));
        else if (t == QLatin1String("d") && v.isDouble())
            values.insert(it.key(), v.toDouble());
        else if (t == QLatin1String("s") && v.isString())
            values.insert(it.key(), v.toString());
        // Anything else was not written by us: leave it out, never guess.
    }
    return values;
}

void ensureLoaded(Store &s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    if (s.folder.isEmpty())
        s.folder = defaultFolder();
    QFile f(settingsFile(s));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (doc.isObject())
        s.values = fromJson(doc.object());
}

bool writeFile(Store &s)
{
    if (!QDir().mkpath(s.folder)) {
        s.lastError = QStringLiteral("cannot create %1").arg(s.folder);
        return false;
    }
    QSaveFile f(settingsFile(s));
    if (!f.open(QIODevice::WriteOnly)) {
        s.lastError = f.errorString();
        return false;
    }
    f.write(QJsonDocument(toJson(s.values)).toJson(QJsonDocument::Indented));
    if (!f.commit()) {
        s.lastError = f.errorString();
        return false;
    }
    s.lastError.clear();
    return true;
}

} // namespace

bool AppConfig::Save(const QString &key, const QVariant &value)
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    ensureLoaded(s);
    s.values.insert(key, value);
    return writeFile(s);
}

bool AppConfig::SaveMany(const QVariantMap &values)
{
    if (values.isEmpty())
        return true;
    Store &s = store();
    QMutexLocker locker(&s.lock);
    ensureLoaded(s);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        s.values.insert(it.key(), it.value());
    return writeFile(s);
}

std::optional<QVariant> AppConfig::Read(const QString &key)
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    ensureLoaded(s);
    auto it = s.values.constFind(key);
    if (it == s.values.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> AppConfig::ReadString(const QString &key)
{
    const auto v = Read(key);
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
    QDir().mkpath(folder);
    return folder;
}

int AppConfig::AppTheme()
{
    return ReadInt(QStringLiteral("AppTheme")).value_or(0);
}

void AppConfig::SetAppTheme(std::optional<int> value)
{
    if (value)
        Save(QStringLiteral("AppTheme"), *value);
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
    Store &s = store();
    QMutexLocker locker(&s.lock);
    s.folder = folder;
    s.values.clear();
    s.loaded = false;
    ensureLoaded(s);
}

QString AppConfig::LastError()
{
    Store &s = store();
    QMutexLocker locker(&s.lock);
    return s.lastError;
}
