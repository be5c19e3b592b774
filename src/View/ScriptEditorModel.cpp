/*
 * Keeps the list of script names in step with the files of one folder, and stores the sample input
 * settings through AppConfig. The kind given at construction supplies the folder and the setting
 * keys. Operations that change both a file and the list touch the file first, so a failure leaves
 * the list as it was.
 */
#include "View/ScriptEditorModel.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/SafeFileWriter.h"
#include "script-host/SafeFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSuffix = QStringLiteral(".js");

bool writeWhole(const QString &path, const QString &text)
{
    // A failed write leaves the old script whole.
    return bool(SafeFileWriter::Write(path, text.toUtf8()));
}

} // namespace

ScriptEditorModel::ScriptEditorModel(Kind kind, QObject *parent)
    : BindingNotifyBase(parent), m_kind(std::move(kind))
{
}

bool ScriptEditorModel::LoadNames()
{
    if (!m_kind.folder.Ensure())
        return false;
    // Hidden files too: a name may start with a dot, and what the editor made it lists.
    QStringList names = Names();
    const qsizetype before = names.size();
    m_kind.folder.AppendFileNames(names, true);
    // setStringList resets the model, which makes attached views drop their selection, so it is
    // called only when names were added.
    if (names.size() != before)
        m_jsFileName.setStringList(names);
    return true;
}

ScriptEditorModel::NameCheck ScriptEditorModel::CheckName(const QString &name)
{
    if (name.isEmpty())
        return NameCheck::Empty;
    static const QRegularExpression pattern(QStringLiteral("^[^\\\\/:*?\"<>|]+$"));
    // The name is tested with the suffix too, because that longer form is what the file is called
    // on disk.
    if (!pattern.match(name).hasMatch() || !SafeFileName::IsSafe(name)
        || !SafeFileName::IsSafe(name + kSuffix))
        return NameCheck::Illegal;
    return NameCheck::Ok;
}

QString ScriptEditorModel::NewFileContent(const QString &startText, const QString &name)
{
    static const QString notes = QStringLiteral("Notes:");
    const qsizetype at = startText.indexOf(notes);
    const QString inserted = QStringLiteral("  ") + name + QStringLiteral("  ");
    if (at < 0)
        return startText + inserted;
    QString text = startText;
    // With the start text "Notes:" and the name "sum", at is 0 and the insertion lands at 6,
    // giving "Notes:  sum  ".
    text.insert(at + notes.size(), inserted);
    return text;
}

ScriptEditorModel::AddResult ScriptEditorModel::AddJsFile(const QString &name, const QString &content)
{
    // With "Sum" listed, "sum" is refused: on a file system that ignores case both would be one
    // file, and the write would replace the listed script.
    const QString lower = name.toLower();
    for (const QString &listed : Names()) {
        if (listed.toLower() == lower)
            return AddResult::Duplicate;
    }
    const std::optional<QString> path = m_kind.folder.ScriptPath(name);
    if (!path || !m_kind.folder.Ensure() || !writeWhole(*path, content))
        return AddResult::WriteError;
    // The new name goes to the end of the list, not into name order, so the indexes of the other
    // names stay valid.
    const int row = m_jsFileName.rowCount();
    m_jsFileName.insertRows(row, 1);
    m_jsFileName.setData(m_jsFileName.index(row), name);
    return AddResult::Added;
}

std::optional<QString> ScriptEditorModel::ReadScript(const QString &name) const
{
    // The editor makes a listed file that is gone again, empty; a file that is
    // there is only read, so a read-only script still opens.
    const std::optional<QString> path = m_kind.folder.ScriptPath(name);
    if (path && !QFileInfo::exists(*path) && m_kind.folder.Ensure()) {
        QFile created(*path);
        // NewOnly makes the open fail if the file has appeared since the check, so its content is
        // not truncated. The outcome is not tested here; the read below decides what the caller
        // gets.
        created.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    return m_kind.folder.ReadScript(name);
}

bool ScriptEditorModel::SaveScript(const QString &name, const QString &text) const
{
    const std::optional<QString> path = m_kind.folder.ScriptPath(name);
    return path && m_kind.folder.Ensure() && writeWhole(*path, text);
}

bool ScriptEditorModel::DeleteScript(int index)
{
    if (index < 0 || index >= m_jsFileName.rowCount())
        return false;
    const std::optional<QString> path = m_kind.folder.ScriptPath(Names().at(index));
    if (!path)
        return false;
    QFile file(*path);
    // A removal that fails returns before the row is touched, so a script still on disk stays
    // listed.
    if (file.exists() && !file.remove())
        return false;
    m_jsFileName.removeRows(index, 1);
    return true;
}

QString ScriptEditorModel::StoredInput() const
{
    return AppConfig::ReadString(m_kind.inputKey).value_or(QString());
}

bool ScriptEditorModel::StoredIsHex() const
{
    return AppConfig::ReadBool(m_kind.isHexKey).value_or(false);
}

void ScriptEditorModel::StoreInput(const QString &text) const
{
    AppConfig::Save(m_kind.inputKey, text);
}

// Writes the setting only; isHexOld, the flag for the input as it now stands, is set separately.
void ScriptEditorModel::StoreIsHex(bool isHex) const
{
    AppConfig::Save(m_kind.isHexKey, isHex);
}
