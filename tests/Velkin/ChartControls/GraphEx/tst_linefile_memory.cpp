#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

#include "TestEnv.h"
#include "Velkin/ChartControls/GraphEx/GraphEx.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"

// What a chart costs in memory at start when its line file is huge (a damaged or
// hostile file). Measured in a child process of this program, so that the peak
// is the chart's alone and a fault cannot take the test run's memory with it.

namespace {

const char *const ChildFolderVar = "LINEFILE_MEMORY_CHILD_FOLDER";
const char *const ChildLimitVar = "LINEFILE_MEMORY_CHILD_LIMIT_MB";

// A field of /proc/self/status, in KiB.
qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child: starts a chart over the folder and prints the resident memory
// before, the peak while the chart started, and the lines it shows.
int childMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    LoadResLanguage(QStringLiteral("en-US"));
    {
        // Fonts, styles and the first paint are paid for here, not below.
        QTemporaryDir warm;
        AppConfig::SetFolder(warm.path());
        GraphEx g;
        g.resize(900, 500);
        g.show();
        QCoreApplication::processEvents();
    }
    AppConfig::SetFolder(qEnvironmentVariable(ChildFolderVar));
    // A fault must fail here, not eat the machine's memory.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(statusKb("VmSize") * 1024 + qEnvironmentVariable(ChildLimitVar).toLongLong() * 1024 * 1024);
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    // The peak from here on (Linux resets VmHWM to the current size).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 4;
    clear.close();
    const qint64 before = statusKb("VmRSS");
    int lines;
    {
        GraphEx g;
        g.resize(900, 500);
        g.show();
        QCoreApplication::processEvents();
        lines = g.GraphLinesCount();
    }
    std::printf("%lld %lld %d\n", before, statusKb("VmHWM"), lines);
    return 0;
}

} // namespace

class TestLineFileMemory : public QObject
{
    Q_OBJECT
private slots:
    // One line whose name is 100 MB: the chart starts without it, keeps the file
    // aside as damaged, and needs no more than about twice the file's size.
    void hugeNameCostsAtMostTwiceItsSize()
    {
        TestEnv env;
        const qint64 nameBytes = 100LL * 1024 * 1024;
        const QString path = QDir(env.dataFolder()).filePath(QStringLiteral("GraphLineConfig.json"));
        qint64 fileBytes;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[{\"name\":\"");
            const QByteArray block(1024 * 1024, 'n');
            for (qint64 i = 0; i < nameBytes / block.size(); ++i)
                QCOMPARE(f.write(block), qint64(block.size()));
            f.write("\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FFFFFF00\",\"wavetype\":\"YT\"}]");
            fileBytes = f.size();
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildFolderVar), env.dataFolder());
        // Room for four times the file: a fault shows as a failed allocation.
        environment.insert(QString::fromLatin1(ChildLimitVar), QString::number(4 * fileBytes / (1024 * 1024)));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(240000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(figures.size(), 3);
        const qint64 grewKb = figures[1].toLongLong() - figures[0].toLongLong();
        qInfo("a %lld MiB line file: the chart's start took %lld MiB at its peak", fileBytes >> 20, grewKb >> 10);
        QVERIFY2(grewKb * 1024 <= 2 * fileBytes + 32 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 KiB for a %2 KiB file").arg(grewKb).arg(fileBytes / 1024)));
        QCOMPARE(figures[2].toInt(), 0);
        QCOMPARE(QDir(env.dataFolder()).entryList({"GraphLineConfig.json.damaged-*"}, QDir::Files).size(), 1);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(ChildFolderVar))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestLineFileMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linefile_memory.moc"
