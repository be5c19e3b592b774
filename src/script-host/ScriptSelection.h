#pragma once

#include "script-host/ScriptFolder.h"

#include <QString>
#include <QStringList>

// The state behind one script list of the terminal page (check or receive): the
// names offered, the chosen one, its source and its note (shown as tooltip).
// Plain data: the page mirrors Names()/SelectedIndex() into its combo box and
// calls Select() when the user picks another entry. GUI thread only.
class ScriptSelection
{
public:
    // settingsKey holds the name chosen in an earlier run
    // ("UartCmbJsFileName" / "UartCmbjsReceiveFileName").
    ScriptSelection(ScriptFolder folder, QString settingsKey);

    // Refills the list (writing missing built-ins first) and selects the entry
    // whose name matches, ignoring case, the current selection or, without one,
    // the stored name; entry 0 when none matches. False when the folder or a
    // built-in could not be written (the list then holds what could be read);
    // whether the selected script was read, ReadFailed() tells.
    bool Rebuild();

    const QStringList &Names() const { return m_names; }
    int SelectedIndex() const { return m_index; }
    // The selected name, "" when nothing is selected.
    QString SelectedName() const;

    // Loads entry index (-1 or out of range: no selection, script "", note
    // "None"). A script that starts with a comment gets that comment as note;
    // otherwise the note stays as it was. False when the file is missing or
    // could not be read (the script is then "").
    bool Select(int index);

    // The selected script's source, "" when none.
    QString Script() const { return m_script; }
    // The selected entry's file was missing or could not be read at the last Select.
    bool ReadFailed() const { return m_readFailed; }
    // The selected script's note: its leading "/* ... */" comment.
    QString Tip() const { return m_tip; }

    const ScriptFolder &Folder() const { return m_folder; }

    // The leading comment of text up to and including the first "*/"; nothing
    // when text does not start with a complete comment.
    static std::optional<QString> LeadingNote(const QString &text);
    // The index of the first name equal to name ignoring case, -1 when none.
    static int IndexOfName(const QStringList &names, const QString &name);

private:
    ScriptFolder m_folder;
    QString m_settingsKey;
    QStringList m_names;
    int m_index = -1;
    QString m_script;
    QString m_tip;
    bool m_readFailed = false;
};
