/*
 * Asks a Bluetooth device over SDP for the RFCOMM channel of its serial port service. QueryChannel
 * opens and closes the socket; QueryChannelOn sends a Request, checks the answer with
 * ParseResponse and repeats with the continuation it got until that is empty. Only the joined
 * attribute lists go to FindRfcommChannel, since an element may be split between answers. Failures
 * are errno values, and an answer without a usable channel is not one of them.
 */
#include "platform/RfcommSdp.h"

#include "platform/RfcommSocketCalls.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint8 ServiceSearchAttributeRequest = 0x06;
constexpr quint8 ServiceSearchAttributeResponse = 0x07;
constexpr quint32 RfcommProtocolUuid = 0x0003;
// Several continuations are normal for a long record list; a device that never
// ends its answer is not.
constexpr int MaxParts = 64;

quint16 be16(const QByteArray &b, qsizetype at)
{
    // Goes through quint8, as a negative char would spread its sign into the high byte: 0x01 0xF0
    // gives 496.
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

void putBe16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xff));
}

// One data element: its type and where its value lies in the buffer.
struct Element
{
    int type = 0;
    qsizetype begin = 0;
    qsizetype size = 0;
};

// Reads the element header at pos; none when it runs past end.
std::optional<Element> readElement(const QByteArray &b, qsizetype pos, qsizetype end)
{
    if (pos >= end)
        return std::nullopt;
    const quint8 head = quint8(b.at(pos));
    Element e;
    // The top five bits are the type, the low three the size index. 0x35 is type 6 with index 5,
    // so one length byte follows; 0x19 is type 3 with index 1, so its value has 2 bytes.
    e.type = head >> 3;
    const int sizeIndex = head & 7;
    qsizetype at = pos + 1;
    if (sizeIndex <= 4) {
        e.size = e.type == 0 ? 0 : qsizetype(1) << sizeIndex;
    } else {
        const int lengthBytes = 1 << (sizeIndex - 5);
        if (at + lengthBytes > end)
            return std::nullopt;
        quint32 length = 0;
        for (int i = 0; i < lengthBytes; ++i)
            length = (length << 8) | quint8(b.at(at + i));
        at += lengthBytes;
        e.size = qsizetype(length);
    }
    e.begin = at;
    // Compared by subtraction, since at + e.size could overflow with a 32-bit qsizetype, where a
    // large length can also turn negative.
    if (e.size < 0 || e.size > end - at)
        return std::nullopt;
    return e;
}

bool isRfcommUuid(const QByteArray &b, const Element &e)
{
    if (e.type != 3)
        return false;
    const QByteArray v = b.mid(e.begin, e.size);
    if (e.size == 2)
        return be16(v, 0) == RfcommProtocolUuid;
    // The same UUID in its 4-byte form; the 16-byte form below sets it into the Bluetooth base
    // UUID.
    if (e.size == 4)
        return v == QByteArray::fromHex("00000003");
    if (e.size == 16)
        return v == QByteArray::fromHex("0000000300001000800000805f9b34fb");
    return false;
}

// Walks the sequences from pos to end; depth bounds hostile nesting.
std::optional<int> findChannel(const QByteArray &b, qsizetype pos, qsizetype end, int depth)
{
    if (depth > 16)
        return std::nullopt;
    bool afterRfcomm = false;
    bool first = true;
    while (pos < end) {
        const std::optional<Element> e = readElement(b, pos, end);
        if (!e)
            return std::nullopt;
        // In 35 05 19 00 03 08 04 the sequence holds the UUID 3 and then a one-byte integer, so
        // the result is channel 4.
        if (afterRfcomm && e->type == 1 && e->size == 1)
            return int(quint8(b.at(e->begin)));
        // The UUID counts only as the first element of its sequence, and the channel only right
        // after it, as the next element clears the flag.
        afterRfcomm = first && isRfcommUuid(b, *e);
        first = false;
        if (e->type == 6 || e->type == 7) {
            if (const auto c = findChannel(b, e->begin, e->begin + e->size, depth + 1))
                return c;
        }
        pos = e->begin + e->size;
    }
    return std::nullopt;
}

// Waits until fd is ready for events; 0 or an errno value.
int waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r = 0;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return errno;
    if (r == 0)
        return ETIMEDOUT;
    // Error and hang-up events count as ready too; the send or recv that follows finds out.
    return 0;
}

// Sends one request and waits for its answer on a packet socket.
int exchange(int fd, const QByteArray &request, QByteArray *reply, int timeoutMs)
{
    if (const int err = waitFor(fd, POLLOUT, timeoutMs); err != 0)
        return err;
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE, which would end
    // the process by default.
    const ssize_t sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0)
        return errno;
    if (sent != request.size())
        return EIO;
    if (const int err = waitFor(fd, POLLIN, timeoutMs); err != 0)
        return err;
    QByteArray buffer(65536, Qt::Uninitialized);
    const ssize_t n = ::recv(fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT);
    if (n < 0)
        return errno;
    if (n == 0)
        return ECONNRESET;
    buffer.resize(n);
    *reply = buffer;
    return 0;
}

} // namespace

QByteArray RfcommSdp::Request(quint16 transaction, const QByteArray &continuation)
{
    QByteArray params;
    params.append(QByteArray::fromHex("3503191101")); // pattern: serial port class
    putBe16(params, 0xffff);                          // most attribute bytes per answer
    params.append(QByteArray::fromHex("3503090004")); // ProtocolDescriptorList only
    // One byte is enough for the length, because ParseResponse admits at most 16 continuation
    // bytes. The first request has none and is 18 bytes long, 13 of them parameters.
    params.append(char(continuation.size()));
    params.append(continuation);

    QByteArray pdu;
    pdu.append(char(ServiceSearchAttributeRequest));
    putBe16(pdu, transaction);
    putBe16(pdu, quint16(params.size()));
    return pdu + params;
}

std::optional<RfcommSdp::Response> RfcommSdp::ParseResponse(const QByteArray &pdu, quint16 transaction)
{
    if (pdu.size() < 5 || quint8(pdu.at(0)) != ServiceSearchAttributeResponse || be16(pdu, 1) != transaction)
        return std::nullopt;
    const qsizetype paramLength = be16(pdu, 3);
    if (paramLength != pdu.size() - 5 || paramLength < 3)
        return std::nullopt;
    const qsizetype count = be16(pdu, 5);
    // The lists start at byte 7, after the header and their count. With a count of 10 the
    // continuation length lies at 17, and an answer without continuation is 18 bytes long.
    const qsizetype continuationAt = 7 + count;
    if (continuationAt >= pdu.size())
        return std::nullopt;
    const qsizetype continuationLength = quint8(pdu.at(continuationAt));
    if (continuationLength > 16 || continuationAt + 1 + continuationLength != pdu.size())
        return std::nullopt;
    Response r;
    r.AttributeLists = pdu.mid(7, count);
    r.Continuation = pdu.mid(continuationAt + 1, continuationLength);
    return r;
}

std::optional<int> RfcommSdp::FindRfcommChannel(const QByteArray &attributeLists)
{
    const std::optional<int> channel = findChannel(attributeLists, 0, attributeLists.size(), 0);
    // RFCOMM channels run from 1 to 30, so 0 or 31 counts as no channel.
    if (channel && (*channel < 1 || *channel > 30))
        return std::nullopt;
    return channel;
}

RfcommSdp::ChannelResult RfcommSdp::QueryChannel(const QString &adapter, const QString &address, int timeoutMs)
{
    const QByteArray local = adapter.toLatin1();
    const int fd = mv_sdp_connect(local.isEmpty() ? nullptr : local.constData(), address.toLatin1().constData(),
                                  timeoutMs);
    if (fd < 0) {
        ChannelResult result;
        // mv_sdp_connect hands back a failure as a negated errno value.
        result.Error = -fd;
        return result;
    }
    const ChannelResult result = QueryChannelOn(fd, timeoutMs);
    ::close(fd);
    return result;
}

// fd stays open on return, whatever the result; closing it is up to the caller.
RfcommSdp::ChannelResult RfcommSdp::QueryChannelOn(int fd, int timeoutMs)
{
    ChannelResult result;
    QByteArray lists;
    QByteArray continuation;
    for (int part = 0; part < MaxParts; ++part) {
        // A new number for each part, 1 to 64, lets ParseResponse refuse a late answer to an
        // earlier request.
        const quint16 transaction = quint16(part + 1);
        QByteArray reply;
        if (const int err = exchange(fd, Request(transaction, continuation), &reply, timeoutMs); err != 0) {
            result.Error = err;
            return result;
        }
        const std::optional<Response> response = ParseResponse(reply, transaction);
        if (!response) {
            result.Error = EPROTO;
            return result;
        }
        lists += response->AttributeLists;
        continuation = response->Continuation;
        if (continuation.isEmpty()) {
            result.Channel = FindRfcommChannel(lists);
            return result;
        }
    }
    result.Error = EPROTO; // the answer never ended
    return result;
}
