#include "Velkin/ChartControls/LineInfoToJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <cmath>
#include <cstring>
#include <optional>

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/DamagedFile.h"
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

void LineInfoToJson::SetDamagedHandler(std::function<void(const QString &)> handler)
{
    m_damagedHandler = std::move(handler);
}

namespace {

// Longer than any name the panel's box can hold, written with every character
// escaped: a longer text is not from us, and reading it would cost many times
// its size in memory.
constexpr qsizetype MaxTextBytes = 256 * 1024;

// Whether a JSON string in text is longer than MaxTextBytes, found on the raw
// bytes before anything is parsed or converted.
bool holdsOverlongText(const QByteArray &text)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    while ((p = static_cast<const char *>(std::memchr(p, '"', end - p)))) {
        const char *const start = ++p;
        while (p < end && *p != '"') {
            if (*p == '\\')
                ++p;
            ++p;
        }
        if (p - start > MaxTextBytes)
            return true;
        if (p >= end)
            return false;
        ++p;
    }
    return false;
}

// A width is written as text, but a hand-edited file may hold it as a number.
QString widthText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    const double d = v.toDouble();
    return d == std::floor(d) && std::abs(d) < 1e15 ? QString::number(d, 'f', 1) : QString::number(d);
}

const char *const Keys[] = {"name", "width", "lineStyle", "color", "wavetype"};

std::optional<WaveInfo> readRecord(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    for (const char *k : Keys) {
        const QJsonValue m = o.value(QLatin1String(k));
        const bool numericWidth = m.isDouble() && qstrcmp(k, "width") == 0;
        if (!m.isString() && !numericWidth)
            return std::nullopt;
    }
    return WaveInfo{o.value("name").toString(), widthText(o.value("width")), o.value("lineStyle").toString(),
                    o.value("color").toString(), o.value("wavetype").toString()};
}

// The record of w over base: members the reader does not know stay as they were.
QJsonObject toRecord(const WaveInfo &w, QJsonObject base = {})
{
    base.insert("name", w.Name);
    base.insert("width", w.LineWidth);
    base.insert("lineStyle", w.LineStyle);
    base.insert("color", w.LineColor);
    base.insert("wavetype", w.WaveType);
    return base;
}

} // namespace

bool LineInfoToJson::Init()
{
    const QString path = FilePath();
    QFile file(path);
    // Read only: a file that cannot be written still shows its lines.
    if (!file.exists()) {
        m_unread = false;
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        return true;
    }
    m_unread = !file.open(QIODevice::ReadOnly);
    if (m_unread)
        return true;
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_unread = true;
        return true;
    }
    file.close();
    if (text.trimmed().isEmpty())
        return true;
    if (!holdsOverlongText(text)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError && doc.isArray()) {
            json = doc.array();
            return true;
        }
    }
    text.clear();
    // Not a line file we can read: the next save would drop what it holds.
    json = QJsonArray();
    const auto kept = KeepDamagedFile(path);
    m_unread = !kept;
    if (kept && m_damagedHandler)
        m_damagedHandler(GetResString(QStringLiteral("GraphRes"), QStringLiteral("LineFileDamagedKept"))
                             .arg(QDir::toNativeSeparators(*kept)));
    return true;
}

QList<WaveInfo> LineInfoToJson::Get() const
{
    QList<WaveInfo> list;
    for (const QJsonValue &v : json)
        if (const auto w = readRecord(v))
            list.append(*w);
    return list;
}

void LineInfoToJson::Add(const WaveInfo &w)
{
    json.append(toRecord(w));
}

bool LineInfoToJson::Save(const QList<WaveInfo> &list)
{
    QHash<QString, QJsonObject> old;
    for (const QJsonValue &v : std::as_const(json))
        if (readRecord(v))
            old.insert(v.toObject().value("name").toString(), v.toObject());
    Clear();
    for (const WaveInfo &w : list)
        json.append(toRecord(w, old.value(w.Name)));
    return write();
}

bool LineInfoToJson::Query(const QString &name) const
{
    for (const QJsonValue &v : json)
        if (v.toObject().value("name").toString() == name)
            return true;
    return false;
}

// Both edit the records as they are in the file, so that records and members
// this reader skips stay as they were written.
bool LineInfoToJson::SaveAdded(const WaveInfo &w, bool first)
{
    Init();
    const QList<WaveInfo> list = Get();
    const bool known = std::any_of(list.cbegin(), list.cend(), [&](const WaveInfo &x) { return x.Name == w.Name; });
    if (!known) {
        if (first)
            json.prepend(toRecord(w));
        else
            json.append(toRecord(w));
    }
    return write();
}

bool LineInfoToJson::SaveDeleted(const QStringList &names)
{
    Init();
    QJsonArray kept;
    for (const QJsonValue &v : std::as_const(json))
        if (!(readRecord(v) && names.contains(v.toObject().value("name").toString())))
            kept.append(v);
    json = kept;
    return write();
}

bool LineInfoToJson::write()
{
    if (m_unread)
        return false;
    return bool(SafeFileWriter::Write(FilePath(), QJsonDocument(json).toJson(QJsonDocument::Compact)));
}
