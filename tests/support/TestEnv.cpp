#include "TestEnv.h"

#include "Velkin/foundation/AppConfig.h"

TestEnv::TestEnv()
{
    AppConfig::SetFolder(m_data.path());
    // The link's device folder: tests put pty symlinks here, never touch /dev.
    qputenv("MORVANE_DEVICE_DIR", m_devices.path().toLocal8Bit());
}
