/*
 * Holds the state of one panel row and writes its user settings through to AppConfig. The four
 * stored setters first compare the new value with the current one, save it if it differs, and then
 * pass it to Set under the property name that ExCommandRow::refresh tests for. The three display
 * properties go through Set alone and are not stored.
 */
#include "UserControls/ExCommands.h"

#include "Velkin/foundation/AppConfig.h"

ExCommands::ExCommands(const QString &name, QObject *parent) : BindingNotifyBase(parent), Name(name) {}

// Prefix and row number form the key, so row "12" uses "ExCommandsConfigHexSend12". A changed
// prefix would leave values already stored unread.
QString ExCommands::KeyHexSend(const QString &name) { return QStringLiteral("ExCommandsConfigHexSend") + name; }
QString ExCommands::KeyIsCRLF(const QString &name) { return QStringLiteral("ExCommandsConfigIsCRLF") + name; }
QString ExCommands::KeyText(const QString &name) { return QStringLiteral("ExCommandsConfigText") + name; }
QString ExCommands::KeyNotes(const QString &name) { return QStringLiteral("ExCommandsConfigNotes") + name; }

// Stored only on a real change: an equal value reads back the same, and each
// store rewrites the whole settings file.
void ExCommands::SetText(const QString &value)
{
    // The comparison needs the old value, so it comes before Set. After a first SetText("AT"), a
    // second "AT" saves nothing and "AT1" is saved.
    if (m_text.has_value() && *m_text != value)
        AppConfig::Save(KeyText(Name), value);
    Set(m_text, std::optional<QString>(value), QStringLiteral("Text"));
}

void ExCommands::SetNotes(const QString &value)
{
    if (m_notes.has_value() && *m_notes != value)
        AppConfig::Save(KeyNotes(Name), value);
    Set(m_notes, std::optional<QString>(value), QStringLiteral("Notes"));
}

void ExCommands::SetHexSend(std::optional<bool> value)
{
    // Setting a flag to no value saves nothing, so the stored value stays.
    if (m_hexSend.has_value() && value.has_value() && *m_hexSend != *value)
        AppConfig::Save(KeyHexSend(Name), *value);
    Set(m_hexSend, value, QStringLiteral("HexSend"));
}

void ExCommands::SetIsCRLF(std::optional<bool> value)
{
    if (m_isCRLF.has_value() && value.has_value() && *m_isCRLF != *value)
        AppConfig::Save(KeyIsCRLF(Name), *value);
    Set(m_isCRLF, value, QStringLiteral("IsCRLF"));
}

void ExCommands::SetIsShowCheckTipColor(Visibility value)
{
    Set(m_isShowCheckTipColor, value, QStringLiteral("IsShowCheckTipColor"));
}

void ExCommands::SetIsShowNotesButton(Visibility value)
{
    Set(m_isShowNotesButton, value, QStringLiteral("IsShowNotesButton"));
}

void ExCommands::SetIsFocusShow(bool value) { Set(m_isFocusShow, value, QStringLiteral("IsFocusShow")); }
