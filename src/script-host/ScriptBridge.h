#pragma once

#include <QObject>
#include <QString>

class ScriptTerminal;

// The native side of "receive", "send" and "chart". Scripts never see this object
// itself: small JS closures check and convert the arguments and call these, so
// nothing here can throw into the engine. Every call goes to the terminal set
// here, and does nothing without one.
class ScriptBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void SetTerminal(ScriptTerminal *terminal) { m_terminal = terminal; }
    // What receive.get() returns.
    void SetReceived(const QString &text) { m_received = text; }

    Q_INVOKABLE void WriteToReceiveBox(const QString &text, bool hasColour, const QString &colourName);
    Q_INVOKABLE QString GetString() const;
    Q_INVOKABLE bool IsHexDisplay() const;
    Q_INVOKABLE void WriteToSendPort(const QString &text, bool isHex);

private:
    ScriptTerminal *m_terminal = nullptr;
    QString m_received = QString::fromUtf8("我是世界第一");
};
