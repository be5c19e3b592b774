/*
 * Reads and changes a serial line's settings on an open descriptor through the kernel's termios2
 * ioctls. No state is kept here: each setter fetches the current settings, alters its own bits and
 * writes the whole structure back, so what earlier calls set survives. Because of this read,
 * modify, write sequence, setter calls for one line must not overlap.
 */
#include "SerialLineTermios2.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <errno.h>

/* <sys/ioctl.h> would pull in definitions that clash with asm/termbits.h. */
extern int ioctl(int fd, unsigned long request, ...);

static int get2(int fd, struct termios2 *t)
{
    return ioctl(fd, TCGETS2, t) == 0 ? 0 : errno;
}

static int set2(int fd, const struct termios2 *t)
{
    return ioctl(fd, TCSETS2, t) == 0 ? 0 : errno;
}

int mv_line_get(int fd, struct mv_line *out)
{
    struct termios2 t;
    int err = get2(fd, &t);
    if (err)
        return err;
    out->baud = t.c_ospeed;
    out->in_baud = t.c_ispeed;
    /* CSIZE covers two bits, so the field is compared as a whole; after the three cases only CS8
       remains. */
    switch (t.c_cflag & CSIZE) {
    case CS5: out->data_bits = 5; break;
    case CS6: out->data_bits = 6; break;
    case CS7: out->data_bits = 7; break;
    default: out->data_bits = 8; break;
    }
    /* PARODD has no meaning without PARENB, and CMSPAR turns it from odd/even into mark/space,
       hence the order of the tests. */
    if (!(t.c_cflag & PARENB))
        out->parity = MV_PARITY_NONE;
    else if (t.c_cflag & CMSPAR)
        out->parity = (t.c_cflag & PARODD) ? MV_PARITY_MARK : MV_PARITY_SPACE;
    else
        out->parity = (t.c_cflag & PARODD) ? MV_PARITY_ODD : MV_PARITY_EVEN;
    out->two_stop_bits = (t.c_cflag & CSTOPB) ? 1 : 0;
    out->rtscts = (t.c_cflag & CRTSCTS) ? 1 : 0;
    /* Software handshake in just one direction is reported as on too. */
    out->xonxoff = (t.c_iflag & (IXON | IXOFF)) ? 1 : 0;
    return 0;
}

int mv_line_set_raw(int fd)
{
    struct termios2 t;
    int err = get2(fd, &t);
    if (err)
        return err;
    /* Speed, word size, parity and stop bits are not touched, so this can run before or after the
       other setters. */
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~CRTSCTS;
    t.c_cflag |= CLOCAL | CREAD;
    /* A blocking read waits for the first byte, then returns what is there, with no timer
       involved. */
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return set2(fd, &t);
}

int mv_line_set_baud(int fd, unsigned int baud)
{
    struct termios2 t;
    int err;
    if (baud == 0)
        return EINVAL; /* B0 would hang the line up */
    err = get2(fd, &t);
    if (err)
        return err;
    /* BOTHER in the output and the input field makes the kernel take the plain numbers from
       c_ospeed and c_ispeed, such as 250000, which has no B constant. The old codes are cleared
       first, as OR-ing onto them would form a different code. */
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ospeed = baud;
    t.c_ispeed = baud;
    return set2(fd, &t);
}

int mv_line_set_data_bits(int fd, int bits)
{
    struct termios2 t;
    int err;
    tcflag_t size;
    /* A bad size is refused before the device is touched. */
    switch (bits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return EINVAL;
    }
    err = get2(fd, &t);
    if (err)
        return err;
    t.c_cflag = (t.c_cflag & ~CSIZE) | size;
    return set2(fd, &t);
}

int mv_line_set_parity(int fd, int parity)
{
    struct termios2 t;
    int err = get2(fd, &t);
    if (err)
        return err;
    /* All three bits are cleared first, or going from mark to even would leave CMSPAR and PARODD
       set. An unknown parity returns before set2, so the line stays as it was. */
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (parity) {
    case MV_PARITY_NONE: break;
    case MV_PARITY_ODD: t.c_cflag |= PARENB | PARODD; break;
    case MV_PARITY_EVEN: t.c_cflag |= PARENB; break;
    case MV_PARITY_MARK: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case MV_PARITY_SPACE: t.c_cflag |= PARENB | CMSPAR; break;
    default: return EINVAL;
    }
    return set2(fd, &t);
}

int mv_line_set_stop_bits(int fd, int two)
{
    struct termios2 t;
    int err = get2(fd, &t);
    if (err)
        return err;
    if (two)
        t.c_cflag |= CSTOPB;
    else
        t.c_cflag &= ~CSTOPB;
    return set2(fd, &t);
}
