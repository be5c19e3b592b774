/*
 * Holds the terminal page's state and reports changes to it. The setters here swap the new value
 * into an atomic and compare it with the old one that comes back, so setting an equal value
 * notifies nobody.
 */
#include "View/VmModel.h"

VmModel::VmModel(QObject *parent)
    : BindingNotifyBase(parent),
      LinebreakList{QStringLiteral("\\r\\n (CRLF)"), QStringLiteral("\\r (CR)"), QStringLiteral("\\n (LF)")}
{
}

std::optional<bool> VmModel::IsShowSend() const
{
    const int v = m_isShowSend.load();
    if (v < 0)
        return std::nullopt;
    return v == 1;
}

void VmModel::SetIsShowSend(std::optional<bool> value)
{
    // Three states in one int let another thread load them without a lock; IsShowSend reads a
    // negative value as empty.
    const int v = value ? (*value ? 1 : 0) : -1;
    if (m_isShowSend.exchange(v) != v)
        OnPropertyChanged(QStringLiteral("IsShowSend"));
}

void VmModel::SetCmbLineBreakIndex(int value)
{
    if (m_cmbLineBreakIndex.exchange(value) != value)
        OnPropertyChanged(QStringLiteral("CmbLineBreakIndex"));
}

void VmModel::SetIsUseRecriveJs(bool value)
{
    if (m_isUseRecriveJs.exchange(value) != value)
        OnPropertyChanged(QStringLiteral("IsUseRecriveJs"));
}

QString VmModel::LineEndingOf(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("\r");
    case 2:
        return QStringLiteral("\n");
    default:
        return QStringLiteral("\r\n");
    }
}
