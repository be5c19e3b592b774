#pragma once

/* Line settings through termios2, so any baud rate can be set (BOTHER).
 * <asm/termbits.h> clashes with <termios.h>, hence a C file of its own. */

#ifdef __cplusplus
extern "C" {
#endif

enum mv_parity { MV_PARITY_NONE = 0, MV_PARITY_ODD = 1, MV_PARITY_EVEN = 2, MV_PARITY_MARK = 3, MV_PARITY_SPACE = 4 };

struct mv_line
{
    unsigned int baud;      /* output speed */
    unsigned int in_baud;   /* input speed */
    int data_bits;          /* 5..8 */
    int parity;             /* enum mv_parity */
    int two_stop_bits;      /* CSTOPB: 2, or 1.5 with 5 data bits */
    int rtscts;             /* hardware handshake on */
    int xonxoff;            /* software handshake on */
};

/* Each returns 0 or a positive errno. */
int mv_line_get(int fd, struct mv_line *out);
/* Raw bytes, no handshake, receiver on, modem status ignored. */
int mv_line_set_raw(int fd);
int mv_line_set_baud(int fd, unsigned int baud);
int mv_line_set_data_bits(int fd, int bits);
int mv_line_set_parity(int fd, int parity);
int mv_line_set_stop_bits(int fd, int two);

#ifdef __cplusplus
}
#endif
