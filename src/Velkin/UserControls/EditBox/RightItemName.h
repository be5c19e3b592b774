/*
 * Holds a caption and an enable flag for each of the five menu commands and routes every change
 * through the Set of the base class. Each setter hands over the field, the new value and the
 * property's name.
 */
#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"

#include <QString>

// Captions and enable flags of the text view's context menu; the menu follows
// every change.
class RightItemName : public BindingNotifyBase
{
    Q_OBJECT
public:
    using BindingNotifyBase::BindingNotifyBase;

    QString Shear() const { return m_shear; }
    QString Copy() const { return m_copy; }
    QString Paste() const { return m_paste; }
    QString Delete() const { return m_delete; }
    QString SelectAll() const { return m_selectAll; }
    // The name passed to Set is the property's, not the caption: SelectAll is the name even where
    // the caption reads "Select All". Renaming a property means changing its string too.
    void SetShear(const QString &v) { Set(m_shear, v, QStringLiteral("Shear")); }
    void SetCopy(const QString &v) { Set(m_copy, v, QStringLiteral("Copy")); }
    void SetPaste(const QString &v) { Set(m_paste, v, QStringLiteral("Paste")); }
    void SetDelete(const QString &v) { Set(m_delete, v, QStringLiteral("Delete")); }
    void SetSelectAll(const QString &v) { Set(m_selectAll, v, QStringLiteral("SelectAll")); }

    // The flags are independent of the captions, so a command can be disabled without losing its
    // text.
    bool ShearIsEnable() const { return m_shearIsEnable; }
    bool CopyIsEnable() const { return m_copyIsEnable; }
    bool PasteIsEnable() const { return m_pasteIsEnable; }
    bool DeleteIsEnable() const { return m_deleteIsEnable; }
    bool SelectAllIsEnable() const { return m_selectAllIsEnable; }
    void SetShearIsEnable(bool v) { Set(m_shearIsEnable, v, QStringLiteral("ShearIsEnable")); }
    void SetCopyIsEnable(bool v) { Set(m_copyIsEnable, v, QStringLiteral("CopyIsEnable")); }
    void SetPasteIsEnable(bool v) { Set(m_pasteIsEnable, v, QStringLiteral("PasteIsEnable")); }
    void SetDeleteIsEnable(bool v) { Set(m_deleteIsEnable, v, QStringLiteral("DeleteIsEnable")); }
    void SetSelectAllIsEnable(bool v) { Set(m_selectAllIsEnable, v, QStringLiteral("SelectAllIsEnable")); }

private:
    // The defaults are set in place without going through Set, so a new object starts with English
    // captions and all commands enabled.
    QString m_shear = QStringLiteral("Shear");
    QString m_copy = QStringLiteral("Copy");
    QString m_paste = QStringLiteral("Paste");
    QString m_delete = QStringLiteral("Delete");
    QString m_selectAll = QStringLiteral("Select All");
    bool m_shearIsEnable = true;
    bool m_copyIsEnable = true;
    bool m_pasteIsEnable = true;
    bool m_deleteIsEnable = true;
    bool m_selectAllIsEnable = true;
};
