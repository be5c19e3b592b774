// The process the script host runs user scripts in; started by ScriptProcess.
#include "script-host/ScriptWorker.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return ScriptWorker::Serve(ScriptWorker::SocketFd);
}
