#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs of its own, mounted on a fresh folder for the lifetime of the
// object, that a test can fill to the last byte. Mounting needs root (the CI
// machine runs as root); check isMounted() and skip otherwise:
//     SmallDisk disk;
//     if (!disk.isMounted())
//         QSKIP(qPrintable(disk.error()));
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes = 64);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Why it is not mounted.
    QString error() const { return m_error; }

    // Takes every free byte with a filler file; true when not one more byte fits.
    bool Fill();
    // Removes the filler again.
    bool Free();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};
