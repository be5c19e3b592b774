/*
 * Tests that SafeFileWriter::Write replaces a file's whole content or, on failure, leaves the
 * folder as it was and gives a reason. The failures come from a small disk filled beforehand and
 * from targets that cannot be written. After a failure the folder is listed with hidden entries,
 * so a leftover temporary file shows up.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "SmallDisk.h"
#include "Velkin/foundation/SafeFileWriter.h"

class TestSafeFileWriter : public QObject
{
    Q_OBJECT

    static QByteArray readFile(const QString &path)
    {
        // A file that cannot be opened also gives an empty array, so where empty content is
        // expected the tests check QFile::exists as well.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writePlain(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(data), data.size());
    }

private slots:
    // On a full disk nothing is replaced: a write that stays in the save file's
    // buffer (the size of a settings file) used to be renamed over the target
    // empty and reported as written.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("existing");
        QTest::newRow("small, over an old file") << 2198 << true;
        QTest::newRow("just under the buffer") << 16000 << true;
        QTest::newRow("larger than the disk") << 200 * 1024 << true;
        QTest::newRow("small, new file") << 100 << false;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, size);
        QFETCH(bool, existing);
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        const QString path = disk.path() + "/settings.json";
        const QByteArray old = QByteArray(3000, 'o');
        if (existing)
            writePlain(path, old);
        // The old file has to be written before this, while there is still room for it.
        QVERIFY(disk.Fill());

        const QByteArray data(size, 'n');
        const SafeFileWriter::Result result = SafeFileWriter::Write(path, data);
        QVERIFY(!result);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(QFile::exists(path), existing);
        QCOMPARE(readFile(path), existing ? old : QByteArray());
        // No temporary file is left taking the space.
        QStringList expected{".filler"};
        // The listing is sorted by name, so ".filler" comes before "settings.json".
        if (existing)
            expected << "settings.json";
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);

        // Room again: the same write goes through.
        QVERIFY(disk.Free());
        // 200 * 1024 is 204800, above 61440, so that row ends here; the rows of 2198, 16000 and
        // 100 bytes go on to the second write.
        if (size > 60 * 1024)
            return;
        QVERIFY(SafeFileWriter::Write(path, data));
        QCOMPARE(readFile(path), data);
    }

    void failureGivesTheReason_data()
    {
        QTest::addColumn<QString>("target");
        // The test creates only "folder", so "missing/file.txt" has no parent folder to be written
        // in.
        QTest::newRow("folder missing") << "missing/file.txt";
        QTest::newRow("a folder in the way") << "folder";
    }
    void failureGivesTheReason()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const SafeFileWriter::Result result = SafeFileWriter::Write(dir.filePath(target), "data");
        QVERIFY(!result);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"folder"});
    }

    void replacesWholeContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        // The old content is longer than the new, so a write in place without truncation would
        // leave x bytes behind "short".
        writePlain(path, QByteArray(5000, 'x'));
        const SafeFileWriter::Result result = SafeFileWriter::Write(path, "short");
        QVERIFY(result);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(readFile(path), QByteArray("short"));
        // Empty data is a valid write: the file must stay and become empty, not be removed or
        // refused.
        QVERIFY(SafeFileWriter::Write(path, QByteArray()));
        QVERIFY(QFile::exists(path));
        QCOMPARE(readFile(path), QByteArray());
    }
};

// No window or font is used here, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
