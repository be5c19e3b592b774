#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"
#include "script-host/ScriptFolder.h"

#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <optional>

// The state of one script editor page, free of widgets: the script names of its
// folder (the items of the file list), the files behind them, whether the editor
// holds unsaved changes, and the sample input with its two stored settings.
// GUI thread only.
class ScriptEditorModel : public BindingNotifyBase
{
    Q_OBJECT
public:
    struct Kind
    {
        ScriptFolder folder;
        QString inputKey; // stored sample input text
        QString isHexKey; // stored "the sample input is hexadecimal"
        QString startText; // the text a new script starts from
    };

    explicit ScriptEditorModel(Kind kind, QObject *parent = nullptr);

    const Kind &GetKind() const { return m_kind; }

    // The list names (file names without ".js"), the items of the file list.
    QStringListModel *jsFileName() { return &m_jsFileName; }
    QStringList Names() const { return m_jsFileName.stringList(); }
    // The index of the name spelled exactly so, -1 when none.
    int IndexOf(const QString &name) const { return Names().indexOf(name); }

    // Lists the folder's ".js" files (suffix matched case-sensitively) that are not
    // listed yet, in name order, creating the folder when missing. False when the
    // folder cannot be made.
    bool LoadNames();

    enum class NameCheck { Ok, Empty, Illegal };
    // A new file name: not empty, none of \ / : * ? " < > |, and a safe file name
    // (no control characters, not "." or "..").
    static NameCheck CheckName(const QString &name);
    // startText with "  name  " put right behind its first "Notes:" (at the end
    // when it has none).
    static QString NewFileContent(const QString &startText, const QString &name);

    enum class AddResult { Added, Duplicate, WriteError };
    // Writes content as the whole file of name and lists the name; a name listed
    // already in any letter case writes nothing.
    AddResult AddJsFile(const QString &name, const QString &content);
    // The whole text of the file of name (a missing file is created empty);
    // nothing when it cannot be read.
    std::optional<QString> ReadScript(const QString &name) const;
    // Replaces the file's content with text; false when it could not be written.
    bool SaveScript(const QString &name, const QString &text) const;
    // Deletes the file of the name at index and unlists it. A file that is already
    // gone counts as deleted; false (and the name stays) when it cannot be removed.
    bool DeleteScript(int index);

    // Whether the editor holds changes the save button would write.
    bool IsShowSave() const { return m_isShowSave; }
    void SetIsShowSave(bool value) { Set(m_isShowSave, value, QStringLiteral("IsShowSave")); }

    // Whether the sample input is currently hexadecimal.
    bool isHexOld() const { return m_isHexOld; }
    void SetisHexOld(bool value) { Set(m_isHexOld, value, QStringLiteral("isHexOld")); }

    // The stored sample input ("" when missing) and its hexadecimal flag (false
    // when missing or not a Boolean).
    QString StoredInput() const;
    bool StoredIsHex() const;
    void StoreInput(const QString &text) const;
    void StoreIsHex(bool isHex) const;

private:
    Kind m_kind;
    QStringListModel m_jsFileName;
    bool m_isShowSave = false;
    bool m_isHexOld = false;
};
