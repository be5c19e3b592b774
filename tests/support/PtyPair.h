#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal standing in for a serial device. The slave is what the program
// opens (by its path, or through a symlink placed in a test device folder); the
// test reads and writes the master.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }

    // Makes folder/name a symlink to the slave, so the pty looks like a device node.
    bool linkInto(const QString &folder, const QString &name);

    bool writeMaster(const QByteArray &data);
    // Reads whatever arrives at the master within timeoutMs, until want bytes came.
    QByteArray readMaster(int want, int timeoutMs);
    // Closes the master: the slave side sees a hang-up.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the pty survives until the program opens it
    QString m_slavePath;
};
