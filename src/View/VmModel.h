#pragma once

#include "Velkin/foundation/BindingNotifyBase.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <optional>

// What was last written to the terminal's view.
enum class IsHowWrites : int {
    NULL_ = 0, // nothing yet, or echo switched off
    Send = 1,  // an echo of sent data
    Read = 2,  // received data
};

// The terminal page's view model.
//
// IsShowSend is read by the receive handler on the link's read thread, so it is
// kept in an atomic. IsHowWrite and LastReadChar are plain fields: every reader
// and writer holds the page's receive lock (_readFlagLock).
class VmModel : public BindingNotifyBase
{
    Q_OBJECT
public:
    explicit VmModel(QObject *parent = nullptr);

    std::optional<bool> IsShowSend() const;
    void SetIsShowSend(std::optional<bool> value);
    // The echo state as the receive path needs it (an empty value counts as off).
    bool IsShowSendOn() const { return m_isShowSend.load() == 1; }

    // Guarded by the page's receive lock.
    IsHowWrites IsHowWrite = IsHowWrites::NULL_;
    QString LastReadChar;

    uint64_t SendBytesNb() const { return m_sendBytesNb; }
    void SetSendBytesNb(uint64_t value) { Set(m_sendBytesNb, value, QStringLiteral("SendBytesNb")); }
    uint64_t ReadBytesNb() const { return m_readBytesNb; }
    void SetReadBytesNb(uint64_t value) { Set(m_readBytesNb, value, QStringLiteral("ReadBytesNb")); }

    QString jsCheckScriptTip() const { return m_jsCheckScriptTip; }
    void SetjsCheckScriptTip(const QString &value) { Set(m_jsCheckScriptTip, value, QStringLiteral("jsCheckScriptTip")); }
    QString TipReceiveJs() const { return m_tipReceiveJs; }
    void SetTipReceiveJs(const QString &value) { Set(m_tipReceiveJs, value, QStringLiteral("TipReceiveJs")); }

    // Visibilities: true = Visible, false = Collapsed.
    bool IsShowCheckTipColor() const { return m_isShowCheckTipColor; }
    void SetIsShowCheckTipColor(bool value) { Set(m_isShowCheckTipColor, value, QStringLiteral("IsShowCheckTipColor")); }
    bool IsShowReceiveJsTipColor() const { return m_isShowReceiveJsTipColor; }
    void SetIsShowReceiveJsTipColor(bool value) { Set(m_isShowReceiveJsTipColor, value, QStringLiteral("IsShowReceiveJsTipColor")); }

    const QStringList LinebreakList;

    // 0 CR LF, 1 CR, 2 LF. Read on the read thread too.
    int CmbLineBreakIndex() const { return m_cmbLineBreakIndex.load(); }
    void SetCmbLineBreakIndex(int value);

    QString LineBreakString() const { return m_lineBreakString; }
    void SetLineBreakString(const QString &value) { Set(m_lineBreakString, value, QStringLiteral("LineBreakString")); }

    bool IsUseCom() const { return m_isUseCom; }
    void SetIsUseCom(bool value) { Set(m_isUseCom, value, QStringLiteral("IsUseCom")); }

    // Read on the read thread (receive script instead of the view).
    bool IsUseRecriveJs() const { return m_isUseRecriveJs.load(); }
    void SetIsUseRecriveJs(bool value);

    // The line ending of a line-ending index: "\r" for 1, "\n" for 2, "\r\n" otherwise.
    static QString LineEndingOf(int index);

private:
    std::atomic<int> m_isShowSend{0}; // -1 empty, 0 false, 1 true
    uint64_t m_sendBytesNb = 0;
    uint64_t m_readBytesNb = 0;
    QString m_jsCheckScriptTip;
    QString m_tipReceiveJs;
    bool m_isShowCheckTipColor = false;
    bool m_isShowReceiveJsTipColor = false;
    std::atomic<int> m_cmbLineBreakIndex{0};
    QString m_lineBreakString;
    bool m_isUseCom = false;
    std::atomic<bool> m_isUseRecriveJs{false};
};
