#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

class SerialPort;

// What the multi-command panel needs of the terminal page: the link, the chosen
// line ending and the page's send road (echo, check script, write). The page
// implements it; the panel never owns it.
class ExCommandHost
{
public:
    virtual ~ExCommandHost() = default;

    // The link whose open state gates a send and whose rate "BaudRate" lines set.
    virtual SerialPort *serialPort() const = 0;
    // The terminal's line-ending index: 0 "\r\n", 1 "\r", 2 "\n".
    virtual int LineBreakIndex() const = 0;
    // The text with every "\r\n" turned into the chosen line ending.
    virtual QString SetStringLineBreak(const QString &text) const = 0;
    // Echoes sent text into the terminal's view when the page's echo option is on.
    virtual void WriteSendStrToEditBoxAsync(const QString &text) = 0;
    // Applies the check script when it is on and writes the bytes to the link.
    // The future ends on the GUI thread.
    virtual QFuture<bool> SendBytesAsync(const QByteArray &bytes) = 0;
};
