#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One of the two script folders under the application's local folder, with the
// built-in scripts that belong in it. A script is a file "<name>.js"; its list
// name is everything before the final ".js".
class ScriptFolder
{
public:
    struct BuiltIn
    {
        QString name;   // list name, the file is name + ".js"
        QString source; // whole file content
    };

    // "JsCheckScript": ADD8, CRC16-Modbus. "ADD8" always heads its list.
    static ScriptFolder Check();
    // "JsReceiveScript": Add Timestamp, Auto postback.
    static ScriptFolder Receive();

    QString FolderName() const { return m_folderName; }
    const QList<BuiltIn> &BuiltIns() const { return m_builtIns; }
    // The folder's path (not created).
    QString Path() const;

    // Creates the folder when missing. False when it cannot be made.
    bool Ensure() const;
    // Writes every built-in script whose file is missing; true when all are there.
    bool WriteMissingBuiltIns() const;
    // The list names: the pinned built-in first (check folder), then the ".js"
    // files in name order (suffix matched case-sensitively), without repeats.
    QStringList Names() const;
    // Appends to names the ".js" files' names in name order that it lacks; hidden
    // files too when includeHidden.
    void AppendFileNames(QStringList &names, bool includeHidden = false) const;
    // The path of the script called name, nothing when name is not a safe file name.
    std::optional<QString> ScriptPath(const QString &name) const;
    // The whole text of the script called name, read with read access only.
    // Nothing when the name is unsafe or the file is missing or cannot be read.
    std::optional<QString> ReadScript(const QString &name) const;

private:
    ScriptFolder(QString folderName, QList<BuiltIn> builtIns, QString pinned);

    QString m_folderName;
    QList<BuiltIn> m_builtIns;
    QString m_pinned; // list name always put first, "" for none
};
