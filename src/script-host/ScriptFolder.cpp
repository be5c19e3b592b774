/*
 * Maps script names to ".js" files in one folder below the application's local folder, seeds that
 * folder with built-in scripts and reads scripts back. Instances come from Check() and Receive(),
 * which differ in folder name, built-ins and pinned name. Nothing read from disk is kept, so each
 * listing or read sees the folder as it is at that moment.
 */
#include "script-host/ScriptFolder.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/SafeFileWriter.h"
#include "script-host/SafeFileName.h"
#include "script-host/jsCheckScriptString.h"
#include "script-host/jsRecriceScriptTemplate.h"

#include <QDir>
#include <QFile>

namespace {
const QString kSuffix = QStringLiteral(".js");
}

ScriptFolder::ScriptFolder(QString folderName, QList<BuiltIn> builtIns, QString pinned)
    : m_folderName(std::move(folderName)), m_builtIns(std::move(builtIns)), m_pinned(std::move(pinned))
{
}

ScriptFolder ScriptFolder::Check()
{
    const jsCheckScriptString texts;
    return ScriptFolder(QStringLiteral("JsCheckScript"),
                        {{QStringLiteral("ADD8"), texts.ADD8},
                         {QStringLiteral("CRC16-Modbus"), texts.CRC16_Modbus}},
                        QStringLiteral("ADD8"));
}

ScriptFolder ScriptFolder::Receive()
{
    const jsRecriceScriptTemplate texts;
    return ScriptFolder(QStringLiteral("JsReceiveScript"),
                        {{QStringLiteral("Add Timestamp"), texts.AddTimestamp},
                         {QStringLiteral("Auto postback"), texts.Autopostback}},
                        QString());
}

QString ScriptFolder::Path() const
{
    return QDir(AppConfig::LocalFolder()).filePath(m_folderName);
}

bool ScriptFolder::Ensure() const
{
    return QDir().mkpath(Path());
}

bool ScriptFolder::WriteMissingBuiltIns() const
{
    if (!Ensure())
        return false;
    bool allThere = true;
    for (const BuiltIn &script : m_builtIns) {
        const std::optional<QString> path = ScriptPath(script.name);
        // An existing file is left alone even when its content differs from the built-in, so a
        // user's edits survive. A name that gives no path is skipped without making the result
        // false.
        if (!path || QFileInfo::exists(*path))
            continue;
        if (!SafeFileWriter::Write(*path, script.source.toUtf8()))
            allThere = false;
    }
    return allThere;
}

QStringList ScriptFolder::Names() const
{
    QStringList names;
    // The pinned name is listed even when its file is missing, so ReadScript() can still return
    // nothing for it.
    if (!m_pinned.isEmpty())
        names.append(m_pinned);
    AppendFileNames(names);
    return names;
}

void ScriptFolder::AppendFileNames(QStringList &names, bool includeHidden) const
{
    QDir::Filters filters = QDir::Files | QDir::CaseSensitive;
    if (includeHidden)
        filters |= QDir::Hidden;
    const QStringList files =
        QDir(Path()).entryList(QStringList{QStringLiteral("*") + kSuffix}, filters, QDir::Name);
    for (const QString &file : files) {
        if (!file.endsWith(kSuffix))
            continue;
        const QString name = file.chopped(kSuffix.size());
        // A file called just ".js" has no name to list. The contains() test keeps the pinned name
        // single: with "ADD8" already at the head, ADD8.js adds nothing.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
}

std::optional<QString> ScriptFolder::ScriptPath(const QString &name) const
{
    return SafeFileName::PathIn(Path(), name, kSuffix);
}

std::optional<QString> ScriptFolder::ReadScript(const QString &name) const
{
    // Read access is all a script needs: a shared folder may be read-only.
    const std::optional<QString> path = ScriptPath(name);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so without this test half a script could pass
    // for a whole one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}
