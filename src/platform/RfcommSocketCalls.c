/*
 * Opens Bluetooth client connections with raw socket calls, either a stream to an RFCOMM channel
 * or a packet socket to a device's service discovery port. Both paths parse the remote address,
 * create a non-blocking socket, bind it when an adapter is named, and run a connect with a time
 * limit. Errors travel up as negative errno values. Once a descriptor exists, each failing path
 * closes it, so the caller has something to close only when the result is not negative.
 */
#include "platform/RfcommSocketCalls.h"

#include <endian.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

/* The kernel's Bluetooth socket interface (include/net/bluetooth in the kernel). */
#define MV_AF_BLUETOOTH 31
#define MV_BTPROTO_L2CAP 0
#define MV_BTPROTO_RFCOMM 3
#define MV_SOL_BLUETOOTH 274
#define MV_BT_SECURITY 4
#define MV_BT_SECURITY_MEDIUM 2 /* encrypted link, no authentication required */
#define MV_SDP_PSM 1

typedef struct {
    uint8_t b[6];
} __attribute__((packed)) mv_bdaddr;

/* The kernel reads these bytes directly in bind and connect, so field order, widths and padding
   are fixed by its interface. */
struct mv_sockaddr_rc {
    sa_family_t rc_family;
    mv_bdaddr rc_bdaddr;
    uint8_t rc_channel;
};

struct mv_sockaddr_l2 {
    sa_family_t l2_family;
    uint16_t l2_psm; /* little endian */
    mv_bdaddr l2_bdaddr;
    uint16_t l2_cid;
    uint8_t l2_bdaddr_type;
};

struct mv_bt_security {
    uint8_t level;
    uint8_t key_size;
};

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int mv_bt_parse_address(const char *text, unsigned char out[6])
{
    if (!text || strlen(text) != 17)
        return -EINVAL;
    /* Byte i is at text offset 3 * i and goes to out[5 - i]: in "AA:BB:CC:DD:EE:FF", i = 0 stores
       AA in out[5] and i = 5 reads FF at offset 15 into out[0]. A bad digit midway leaves out
       partly filled. */
    for (int i = 0; i < 6; ++i) {
        const int hi = hex_digit(text[i * 3]);
        const int lo = hex_digit(text[i * 3 + 1]);
        if (hi < 0 || lo < 0 || (i < 5 && text[i * 3 + 2] != ':'))
            return -EINVAL;
        out[5 - i] = (unsigned char)(hi * 16 + lo);
    }
    return 0;
}

/* Waits for a non-blocking connect to finish; 0 or -errno. */
static int finish_connect(int fd, int timeout_ms)
{
    struct pollfd p = {fd, POLLOUT, 0};
    int r;
    do {
        r = poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -errno;
    if (r == 0)
        return -ETIMEDOUT;
    /* Writability only says that the attempt has ended. SO_ERROR tells how: 0 for connected, else
       a positive errno, negated below. */
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        return -errno;
    return -err;
}

static int connect_with_timeout(int fd, const struct sockaddr *addr, socklen_t len, int timeout_ms)
{
    if (connect(fd, addr, len) == 0)
        return 0;
    if (errno != EINPROGRESS && errno != EAGAIN)
        return -errno;
    return finish_connect(fd, timeout_ms);
}

/* Callers pass -errno as an argument, so it is read before close can overwrite errno. */
static int fail(int fd, int err)
{
    close(fd);
    return err;
}

int mv_rfcomm_connect(const char *adapter, const char *address, int channel, int timeout_ms)
{
    struct mv_sockaddr_rc remote;
    memset(&remote, 0, sizeof remote);
    remote.rc_family = MV_AF_BLUETOOTH;
    /* Checked before the socket exists, so a plain return leaks nothing. */
    if (channel < 1 || channel > 30 || mv_bt_parse_address(address, remote.rc_bdaddr.b) != 0)
        return -EINVAL;
    remote.rc_channel = (uint8_t)channel;

    const int fd = socket(MV_AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, MV_BTPROTO_RFCOMM);
    if (fd < 0)
        return -errno;
    if (adapter && *adapter) {
        struct mv_sockaddr_rc local;
        memset(&local, 0, sizeof local);
        local.rc_family = MV_AF_BLUETOOTH;
        if (mv_bt_parse_address(adapter, local.rc_bdaddr.b) != 0)
            return fail(fd, -EINVAL);
        if (bind(fd, (const struct sockaddr *)&local, sizeof local) != 0)
            return fail(fd, -errno);
    }
    /* Set before connecting so that the link is brought up with encryption from the start. */
    const struct mv_bt_security security = {MV_BT_SECURITY_MEDIUM, 0};
    if (setsockopt(fd, MV_SOL_BLUETOOTH, MV_BT_SECURITY, &security, sizeof security) != 0)
        return fail(fd, -errno);
    const int r = connect_with_timeout(fd, (const struct sockaddr *)&remote, sizeof remote, timeout_ms);
    return r == 0 ? fd : fail(fd, r);
}

int mv_sdp_connect(const char *adapter, const char *address, int timeout_ms)
{
    struct mv_sockaddr_l2 remote;
    memset(&remote, 0, sizeof remote);
    remote.l2_family = MV_AF_BLUETOOTH;
    /* This field is little endian on every host, unlike the network order of IP ports. */
    remote.l2_psm = htole16(MV_SDP_PSM);
    if (mv_bt_parse_address(address, remote.l2_bdaddr.b) != 0)
        return -EINVAL;

    /* SOCK_SEQPACKET keeps message boundaries, so one discovery PDU stays one packet. */
    const int fd = socket(MV_AF_BLUETOOTH, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, MV_BTPROTO_L2CAP);
    if (fd < 0)
        return -errno;
    if (adapter && *adapter) {
        struct mv_sockaddr_l2 local;
        memset(&local, 0, sizeof local);
        local.l2_family = MV_AF_BLUETOOTH;
        if (mv_bt_parse_address(adapter, local.l2_bdaddr.b) != 0)
            return fail(fd, -EINVAL);
        if (bind(fd, (const struct sockaddr *)&local, sizeof local) != 0)
            return fail(fd, -errno);
    }
    const int r = connect_with_timeout(fd, (const struct sockaddr *)&remote, sizeof remote, timeout_ms);
    return r == 0 ? fd : fail(fd, r);
}
