#pragma once

#include "Velkin/UserControls/DialogTypes.h"
#include "Velkin/foundation/BindingNotifyBase.h"

#include <QString>
#include <optional>

// One row of the multi-command panel. Once a field holds a value, every later
// change of Text, Notes, HexSend or IsCRLF is stored in the settings under the
// row's key at once; the first assignment (loading) stores nothing. GUI thread.
class ExCommands : public BindingNotifyBase
{
    Q_OBJECT
public:
    explicit ExCommands(const QString &name, QObject *parent = nullptr);

    // The row number as text, "1" to "600"; fixed.
    const QString Name;
    QString TextBoxName() const { return Name; }
    QString CheckBoxName() const { return Name; }
    QString NotesName() const { return Name; }

    QString Text() const { return m_text.value_or(QString()); }
    void SetText(const QString &value);
    QString Notes() const { return m_notes.value_or(QString()); }
    void SetNotes(const QString &value);
    std::optional<bool> HexSend() const { return m_hexSend; }
    void SetHexSend(std::optional<bool> value);
    std::optional<bool> IsCRLF() const { return m_isCRLF; }
    void SetIsCRLF(std::optional<bool> value);

    Visibility IsShowCheckTipColor() const { return m_isShowCheckTipColor; }
    void SetIsShowCheckTipColor(Visibility value);
    Visibility IsShowNotesButton() const { return m_isShowNotesButton; }
    void SetIsShowNotesButton(Visibility value);
    bool IsFocusShow() const { return m_isFocusShow; }
    void SetIsFocusShow(bool value);

    // The settings keys of row N.
    static QString KeyHexSend(const QString &name);
    static QString KeyIsCRLF(const QString &name);
    static QString KeyText(const QString &name);
    static QString KeyNotes(const QString &name);

private:
    std::optional<QString> m_text;
    std::optional<QString> m_notes;
    std::optional<bool> m_hexSend;
    std::optional<bool> m_isCRLF;
    Visibility m_isShowCheckTipColor = Visibility::Collapsed;
    Visibility m_isShowNotesButton = Visibility::Visible;
    bool m_isFocusShow = false;
};
