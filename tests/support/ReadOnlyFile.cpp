/*
 * Sets a file's permissions, takes away root's power to bypass them, then opens the file both ways
 * to check that they hold.
 */
#include "ReadOnlyFile.h"

#include <QFile>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Drops the two permission overrides from the effective and permitted sets:
// access() checks root against the permitted set, so both must go.
bool dropPermissionOverrides()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (unsigned cap : {unsigned(CAP_DAC_OVERRIDE), unsigned(CAP_DAC_READ_SEARCH)}) {
        // Capabilities are bits spread over 32-bit words: CAP_DAC_READ_SEARCH is 2, so it is mask
        // 4 in data[0].
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

bool RestrictFile(const QString &path, QFileDevice::Permissions permissions)
{
    if (!QFile::setPermissions(path, permissions))
        return false;
    if (::geteuid() == 0 && !dropPermissionOverrides())
        return false;
    QFile read(path), write(path);
    const bool canRead = read.open(QIODevice::ReadOnly);
    // Append keeps WriteOnly from truncating the file during the check.
    const bool canWrite = write.open(QIODevice::WriteOnly | QIODevice::Append);
    // Both results must match the request: with ReadOwner alone, a write open that succeeds gives
    // false.
    return canRead == bool(permissions & QFileDevice::ReadOwner)
           && canWrite == bool(permissions & QFileDevice::WriteOwner);
}
