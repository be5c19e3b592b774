/*
 * Sets the application's name and version, opens an empty main window and runs the event loop.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QMainWindow window;
    window.resize(930, 670);
    window.show();
    return app.exec();
}
