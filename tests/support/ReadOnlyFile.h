#pragma once

#include <QFileDevice>
#include <QString>

// Gives a file these permissions and makes them hold for this process, also when
// the tests run as root (CI does): root then stops overriding file permissions for
// the rest of the process, which tests that own their files do not notice. False
// when the permissions do not hold; the caller should skip.
bool RestrictFile(const QString &path, QFileDevice::Permissions permissions);
