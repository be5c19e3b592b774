#include "Velkin/foundation/AppLifecycle.h"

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
    emit Suspending();
}
