#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <functional>

#include "Velkin/ChartControls/WaveInfo.h"

// The chart's line file in the local folder: one compact JSON array of objects with
// the string members "name", "width", "lineStyle", "color" and "wavetype", newest
// line first. Writes replace the file atomically; what a hand edit or a later
// version added (other members, records this reader skips) is written back as it was.
class LineInfoToJson
{
public:
    explicit LineInfoToJson(const QString &jsonfile);

    // Creates the file when missing and reads it; a file that cannot be written is
    // still read. A missing or empty file leaves the records as they were (none on a
    // first start) and is not touched. A file that does not parse as an array, or
    // holds a text far longer than any name, is moved aside (KeepDamagedFile), the
    // records start empty and the damaged handler is told.
    bool Init();
    // One WaveInfo per record, in order; records that are not objects with the five
    // string members are skipped (a width may also be a number).
    QList<WaveInfo> Get() const;
    void Add(const WaveInfo &w);
    // Replaces the records by list and writes the file; members of a record that
    // the reader does not know are kept. False when it could not be written (the
    // old file is then left whole).
    bool Save(const QList<WaveInfo> &list);
    bool Query(const QString &name) const;
    void Clear() { json = QJsonArray(); }

    // Another chart window may have changed the file since we read it: these re-read
    // it and apply only this one change, so neither window erases the other's edits.
    // A new line goes first (the chart panel lists newest first) or last.
    bool SaveAdded(const WaveInfo &w, bool first = true);
    bool SaveDeleted(const QStringList &names);

    // Called on the calling thread with the user's message when Init has moved a
    // damaged file aside.
    void SetDamagedHandler(std::function<void(const QString &message)> handler);

    QString FilePath() const;
    // What the user is told when a change could not be written.
    QString SaveFailedMessage() const;

private:
    bool write();

    QString jsonfile;
    QJsonArray json;
    // The file is there but could not be read: writing would drop the lines it holds.
    bool m_unread = false;
    std::function<void(const QString &)> m_damagedHandler;
};
