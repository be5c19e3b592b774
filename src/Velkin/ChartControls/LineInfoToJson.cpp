#include "Velkin/ChartControls/LineInfoToJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/SafeFileWriter.h"

LineInfoToJson::LineInfoToJson(const QString &jsonfile) : jsonfile(jsonfile) {}

QString LineInfoToJson::FilePath() const
{
    return QDir(AppConfig::LocalFolder()).filePath(jsonfile);
}

QString LineInfoToJson::SaveFailedMessage() const
{
    return GetResString(QStringLiteral("GraphRes"), QStringLiteral("LineFileSaveFailed")).arg(QDir::toNativeSeparators(FilePath()));
}

bool LineInfoToJson::Init()
{
    QFile file(FilePath());
    // Read only: a file that cannot be written still shows its lines.
    if (!file.exists()) {
        m_unread = false;
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        return true;
    }
    m_unread = !file.open(QIODevice::ReadOnly);
    if (m_unread)
        return true;
    const QByteArray text = file.readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError && doc.isArray())
        json = doc.array();
    return true;
}

QList<WaveInfo> LineInfoToJson::Get() const
{
    static const char *const keys[] = {"name", "width", "lineStyle", "color", "wavetype"};
    QList<WaveInfo> list;
    for (const QJsonValue &v : json) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        bool ok = true;
        for (const char *k : keys)
            ok = ok && o.value(QLatin1String(k)).isString();
        if (!ok)
            continue;
        list.append(WaveInfo{o.value("name").toString(), o.value("width").toString(),
                             o.value("lineStyle").toString(), o.value("color").toString(),
                             o.value("wavetype").toString()});
    }
    return list;
}

void LineInfoToJson::Add(const WaveInfo &w)
{
    QJsonObject o;
    o.insert("name", w.Name);
    o.insert("width", w.LineWidth);
    o.insert("lineStyle", w.LineStyle);
    o.insert("color", w.LineColor);
    o.insert("wavetype", w.WaveType);
    json.append(o);
}

bool LineInfoToJson::Save(const QList<WaveInfo> &list)
{
    Clear();
    for (const WaveInfo &w : list)
        Add(w);
    return write();
}

bool LineInfoToJson::Query(const QString &name) const
{
    for (const QJsonValue &v : json)
        if (v.toObject().value("name").toString() == name)
            return true;
    return false;
}

bool LineInfoToJson::SaveAdded(const WaveInfo &w, bool first)
{
    Init();
    QList<WaveInfo> list = Get();
    for (const WaveInfo &x : list)
        if (x.Name == w.Name)
            return Save(list);
    if (first)
        list.prepend(w);
    else
        list.append(w);
    return Save(list);
}

bool LineInfoToJson::SaveDeleted(const QStringList &names)
{
    Init();
    QList<WaveInfo> list = Get();
    list.removeIf([&](const WaveInfo &x) { return names.contains(x.Name); });
    return Save(list);
}

bool LineInfoToJson::write()
{
    if (m_unread)
        return false;
    return bool(SafeFileWriter::Write(FilePath(), QJsonDocument(json).toJson(QJsonDocument::Compact)));
}
