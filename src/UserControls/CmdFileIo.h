#pragma once

#include <QString>
#include <optional>

// Whole-file text reads and writes of the command lists and the panel file.
// Writes are atomic: a failed write leaves the old file as it was.
class CmdFileIo
{
public:
    // The file's text as UTF-8 (a leading byte-order mark is kept for the line
    // splitter to drop); nothing when it cannot be read.
    static std::optional<QString> ReadText(const QString &path);
    // Replaces the file's content with text as UTF-8.
    static bool WriteText(const QString &path, const QString &text);
    // Creates an empty file when none exists; true when the file exists after.
    static bool OpenOrCreate(const QString &path);
    // The "CustomCmd" folder of the local folder, created when missing.
    static QString CommandFolder();
};
