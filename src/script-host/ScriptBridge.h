#pragma once

#include <QObject>
#include <QString>

// The native side of "receive", "send" and "chart". Scripts never see this object
// itself: small JS closures check and convert the arguments and call these, so
// nothing here can throw into the engine. Every call goes to the page registered
// with ChakraHost, and does nothing without one.
class ScriptBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void WriteToReceiveBox(const QString &text, bool hasColour, const QString &colourName);
    Q_INVOKABLE QString GetString() const;
    Q_INVOKABLE bool IsHexDisplay() const;
    Q_INVOKABLE void WriteToSendPort(const QString &text, bool isHex);
};
