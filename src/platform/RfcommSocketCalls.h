#pragma once

// Bluetooth socket calls the C library has no header for: the address layouts and
// constants of the kernel's Bluetooth sockets are defined in the .c file only.
// Every function returns a descriptor (close-on-exec, non-blocking) or -errno.

#ifdef __cplusplus
extern "C" {
#endif

// Parses "AA:BB:CC:DD:EE:FF" into the kernel's byte order (last byte first).
// 0 on success, -EINVAL otherwise.
int mv_bt_parse_address(const char *text, unsigned char out[6]);

// An RFCOMM stream connected to address on channel (1..30) with encryption
// required but no authentication (no man-in-the-middle protection) demanded.
// adapter (may be null) binds the local side to that adapter's address. Gives
// -ETIMEDOUT when the connection is not up within timeout_ms.
int mv_rfcomm_connect(const char *adapter, const char *address, int channel, int timeout_ms);

// A connected L2CAP packet socket to the service discovery protocol of address.
int mv_sdp_connect(const char *adapter, const char *address, int timeout_ms);

#ifdef __cplusplus
}
#endif
