#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include "Velkin/ChartControls/WaveInfo.h"

// The chart's line file in the local folder: one compact JSON array of objects with
// the string members "name", "width", "lineStyle", "color" and "wavetype", newest
// line first. Writes replace the file atomically.
class LineInfoToJson
{
public:
    explicit LineInfoToJson(const QString &jsonfile);

    // Creates the file when missing and reads it; a file that cannot be written is
    // still read. A missing, empty or malformed file leaves the records as they were
    // (none on a first start) and is not touched.
    bool Init();
    // One WaveInfo per record, in order; records that are not objects with the five
    // string members are skipped.
    QList<WaveInfo> Get() const;
    void Add(const WaveInfo &w);
    // Replaces the records by list and writes the file. False when it could not be
    // written (the old file is then left whole).
    bool Save(const QList<WaveInfo> &list);
    bool Query(const QString &name) const;
    void Clear() { json = QJsonArray(); }

    // Another chart window may have changed the file since we read it: these re-read
    // it and apply only this one change, so neither window erases the other's edits.
    // A new line goes first (the chart panel lists newest first) or last.
    bool SaveAdded(const WaveInfo &w, bool first = true);
    bool SaveDeleted(const QStringList &names);

    QString FilePath() const;
    // What the user is told when a change could not be written.
    QString SaveFailedMessage() const;

private:
    bool write();

    QString jsonfile;
    QJsonArray json;
    // The file is there but could not be read: writing would drop the lines it holds.
    bool m_unread = false;
};
