#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh settings store and local folder in a temporary directory for the
// lifetime of the object, plus a temporary device folder for pty symlinks.
class TestEnv
{
public:
    TestEnv();
    QString dataFolder() const { return m_data.path(); }
    QString deviceFolder() const { return m_devices.path(); }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_devices;
};
