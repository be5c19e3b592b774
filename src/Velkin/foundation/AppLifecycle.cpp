#include "Velkin/foundation/AppLifecycle.h"

#include "Velkin/foundation/AppConfig.h"

AppLifecycle *AppLifecycle::Instance()
{
    static AppLifecycle instance;
    return &instance;
}

void AppLifecycle::RaiseSuspending()
{
    if (m_suspended)
        return;
    m_suspended = true;
    // Every owner saves here: one write of the settings file for all of them.
    AppConfig::Batch batch;
    emit Suspending();
}
