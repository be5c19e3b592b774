/*
 * Checks the folder helpers on real files in temporary folders. One shared tree, built once before
 * the tests, serves the existence rows, while the deletion test makes its own folder so that it
 * cannot disturb them. The helpers deliver their work asynchronously, so the tests block on a
 * result, poll, or wait for the thread pool.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Velkin/foundation/FolderEx.h"

namespace {

// The parent folder must exist already, since QFile does not create it. A failed QVERIFY leaves
// only this function, and the caller goes on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestFolderEx : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("sub"));
        touch(m_dir.filePath("receive.js"));
        touch(m_dir.filePath(".hidden"));
        touch(m_dir.filePath("sub/deep.js"));
    }

    // True exactly when an entry of that kind and name lies directly in the folder.
    void existence_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("subfolder");
        const QString root = m_dir.path();
        QTest::newRow("file") << root << "receive.js" << true << false;
        QTest::newRow("hidden file") << root << ".hidden" << true << false;
        QTest::newRow("only in a subfolder") << root << "deep.js" << false << false;
        QTest::newRow("path into subfolder") << root << "sub/deep.js" << false << false;
        QTest::newRow("subfolder") << root << "sub" << false << true;
        // The parent does exist as a directory entry, yet it does not count as a subfolder.
        QTest::newRow("parent") << root + "/sub" << ".." << false << false;
        QTest::newRow("other case") << root << "RECEIVE.js" << false << false;
        QTest::newRow("missing") << root << "none.js" << false << false;
        // QDir takes an empty path as the working folder, so this row makes sure that no folder is
        // not read that way.
        QTest::newRow("no folder") << "" << "receive.js" << false << false;
        QTest::newRow("empty name") << root << "" << false << false;
    }
    void existence()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, file);
        QFETCH(bool, subfolder);
        QCOMPARE(FolderEx::FileExist(folder, name).result(), file);
        QCOMPARE(FolderEx::FolderIsExist(folder, name).result(), subfolder);
    }

    void deleteFolderFilesKeepsSubfolders()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("keep"));
        touch(dir.filePath("a.ini"));
        touch(dir.filePath(".b"));
        touch(dir.filePath("keep/c.ini"));
        FolderEx::DeleteFolderFiles(dir.path());
        // Polls because the deletion may still be running when the call returns.
        QTRY_VERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QFile::exists(dir.filePath("keep/c.ini")));

        // No folder given: nothing is deleted anywhere, also not in the working folder.
        const QString cwd = QDir::currentPath();
        // The working folder now holds c.ini, so a null path taken as the current folder would
        // delete it and be noticed.
        QDir::setCurrent(dir.filePath("keep"));
        FolderEx::DeleteFolderFiles(QString());
        // That nothing happened cannot be polled for, so pool work has to finish before the check.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(QFile::exists(dir.filePath("keep/c.ini")));
        QDir::setCurrent(cwd);
    }
};

QTEST_GUILESS_MAIN(TestFolderEx)
#include "tst_folderex.moc"
