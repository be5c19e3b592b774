/*
 * Keeps a list of script names, the chosen index and that script's text in step. Rebuild()
 * refreshes the list from the folder and hands over to Select(), which loads text and note and
 * sets m_index. The settings value is read here but not written.
 */
#include "script-host/ScriptSelection.h"

#include "Velkin/foundation/AppConfig.h"

#include <QFileInfo>

ScriptSelection::ScriptSelection(ScriptFolder folder, QString settingsKey)
    : m_folder(std::move(folder)), m_settingsKey(std::move(settingsKey))
{
}

bool ScriptSelection::Rebuild()
{
    // Taken before m_names is replaced, because m_index points into the old list.
    QString wanted = SelectedName();
    if (m_index < 0)
        wanted = AppConfig::ReadString(m_settingsKey).value_or(QString());

    const bool written = m_folder.WriteMissingBuiltIns();
    m_names = m_folder.Names();
    const int index = IndexOfName(m_names, wanted);
    // For an empty list 0 is out of range too, and Select() then clears the selection.
    Select(index >= 0 ? index : 0);
    return written;
}

QString ScriptSelection::SelectedName() const
{
    return m_index >= 0 && m_index < m_names.size() ? m_names.at(m_index) : QString();
}

bool ScriptSelection::Select(int index)
{
    if (index < 0 || index >= m_names.size()) {
        m_index = -1;
        m_script.clear();
        m_readFailed = false;
        m_tip = QStringLiteral("None");
        return true;
    }
    m_index = index;
    // A file gone since the list was made is not made again empty: running an
    // empty script would only report a puzzling result on every use.
    const std::optional<QString> path = m_folder.ScriptPath(m_names.at(index));
    const std::optional<QString> text = path && QFileInfo(*path).isFile() ? m_folder.ReadScript(m_names.at(index))
                                                                           : std::nullopt;
    m_script = text.value_or(QString());
    // An empty file counts as read, although m_script is "" then just as after a failure.
    m_readFailed = !text;
    if (const std::optional<QString> note = LeadingNote(m_script))
        m_tip = *note;
    return text.has_value();
}

std::optional<QString> ScriptSelection::LeadingNote(const QString &text)
{
    if (!text.startsWith(QLatin1String("/*")))
        return std::nullopt;
    // Searching from 2 keeps the star of the opening mark from also serving as the start of the
    // closing one. With the closing mark found at 5, left(7) keeps both its characters.
    const qsizetype end = text.indexOf(QLatin1String("*/"), 2);
    if (end < 0)
        return std::nullopt;
    return text.left(end + 2);
}

int ScriptSelection::IndexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
