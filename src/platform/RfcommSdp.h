#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Finds the RFCOMM channel of a device's serial-port service with one service
// discovery query (service class 0x1101, attribute ProtocolDescriptorList).
class RfcommSdp
{
public:
    struct ChannelResult
    {
        std::optional<int> Channel; // none and Error 0: the device lists no such service
        int Error = 0;              // errno of a failed query
    };

    // Asks the device at address, through adapter (may be empty). Blocks for at
    // most about timeoutMs per step.
    static ChannelResult QueryChannel(const QString &adapter, const QString &address, int timeoutMs);

    // The same query over a connected packet socket (not closed here).
    static ChannelResult QueryChannelOn(int fd, int timeoutMs);

    // The request PDU for a transaction, continuing after continuation.
    static QByteArray Request(quint16 transaction, const QByteArray &continuation);

    struct Response
    {
        QByteArray AttributeLists; // this part of the attribute lists
        QByteArray Continuation;   // empty when this was the last part
    };
    // One response PDU to a request of transaction; none when it is malformed,
    // of another transaction or an error response.
    static std::optional<Response> ParseResponse(const QByteArray &pdu, quint16 transaction);

    // The channel in the joined attribute lists: the number after the RFCOMM
    // protocol identifier in the first protocol descriptor that has one.
    static std::optional<int> FindRfcommChannel(const QByteArray &attributeLists);
};
