#include "Velkin/ChartControls/LineInfoToJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "Velkin/foundation/AppConfig.h"

LineInfoToJson::LineInfoToJson(const QString &jsonfile) : jsonfile(jsonfile) {}

QString LineInfoToJson::FilePath() const
{
    return QDir(AppConfig::LocalFolder()).filePath(jsonfile);
}

bool LineInfoToJson::Init()
{
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadWrite))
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

bool LineInfoToJson::SaveAdded(const WaveInfo &w)
{
    Init();
    QList<WaveInfo> list = Get();
    for (const WaveInfo &x : list)
        if (x.Name == w.Name)
            return Save(list);
    list.prepend(w);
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
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    return file.commit();
}
