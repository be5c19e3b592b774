/*
 * Lets the tests drive a panel without a real page or an open port: they set the public fields,
 * pass the host to a panel and read the results back from the same object.
 */
#pragma once

#include "UserControls/ExCommandHost.h"
#include "Velkin/UserControls/ToastPopup.h"
#include "Velkin/ports/SerialPort.h"
#include "ToastTexts.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <QFuture>

// Stands in for the terminal page: records the echo and the bytes sent, keeps
// the line ending, and holds a link object that is never opened.
class RecordingHost : public ExCommandHost
{
public:
    // The panel refuses to send while this state is false, so cases that need a closed link switch
    // it off.
    RecordingHost() { link.SetLinkstate(true); }

    SerialPort *serialPort() const override { return const_cast<SerialPort *>(&link); }
    int LineBreakIndex() const override { return lineBreakIndex; }
    // Rewrites whole CRLF pairs only; index 0 and unknown values leave the text alone.
    QString SetStringLineBreak(const QString &text) const override
    {
        QString s = text;
        if (lineBreakIndex == 1)
            s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        else if (lineBreakIndex == 2)
            s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return s;
    }
    void WriteSendStrToEditBoxAsync(const QString &text) override { echoes.append(text); }
    QFuture<bool> SendBytesAsync(const QByteArray &bytes) override
    {
        sent.append(bytes);
        // Already finished, so a run goes on without waiting for a write.
        return QtFuture::makeReadyFuture(true);
    }

    SerialPort link;
    int lineBreakIndex = 0;
    QStringList echoes;
    QList<QByteArray> sent;
};


inline void clearToasts(QWidget *w)
{
    // The loop runs over a returned copy, so deleting the toasts while walking it is fine.
    for (ToastPopup *t : w->window()->findChildren<ToastPopup *>())
        delete t;
}
