/*
 * Saves a small red widget to image files through UIElementToFile::ToImageAsync, then reads the
 * files back from disk. pick() installs a callback in place of the save dialog, so a test calls it
 * before saving; the callback returns a fixed path and records what it was offered. That picker is
 * set through a static call and outlasts a single test, until the next pick() or the final cleanup
 * replaces it. The widget and the temporary folder are shared by the tests, while the full-disk
 * test saves onto a SmallDisk.
 */
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "SmallDisk.h"

#include "Velkin/foundation/AppException.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/UIElementToFile.h"

class TestUIElementToFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QWidget m_view;
    QString m_suggested;
    QStringList m_filters;

    // The callback holds this, so it must not be called once the test object is gone. The path is
    // captured by value, and an empty one plays a cancelled dialog.
    void pick(const QString &path)
    {
        UIElementToFile::SetSaveFilePicker(
            [this, path](QWidget *, const QString &suggested, const QStringList &filters) {
                m_suggested = suggested;
                m_filters = filters;
                return path;
            });
    }

    // Eight bytes cover the longest signature compared, the PNG one. A file that can't be opened
    // gives an empty array, which fails the startsWith check.
    static QByteArray head(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_view.setFixedSize(40, 30);
        m_view.setAutoFillBackground(true);
        QPalette p = m_view.palette();
        p.setColor(QPalette::Window, Qt::red);
        m_view.setPalette(p);
    }
    // An empty function replaces the callback that captured this object.
    void cleanupTestCase() { UIElementToFile::SetSaveFilePicker({}); }

    // The extension picks the encoder whatever its case; anything else is JPEG.
    void extensionPicksTheFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("signature");
        // Both literals are read up to their terminating zero, which works because neither
        // signature contains a zero byte.
        const QByteArray png("\x89PNG\r\n\x1A\n");
        const QByteArray jpeg("\xFF\xD8\xFF");
        QTest::newRow("png") << "shot.png" << png;
        QTest::newRow("PNG upper case") << "shot.PNG" << png;
        QTest::newRow("bmp") << "shot.bmp" << QByteArray("BM");
        QTest::newRow("Bmp mixed case") << "shot.Bmp" << QByteArray("BM");
        QTest::newRow("jpg") << "shot.jpg" << jpeg;
        QTest::newRow("other extension") << "shot.gif" << jpeg;
        QTest::newRow("no extension") << "shot" << jpeg;
    }
    void extensionPicksTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, signature);
        const QString path = m_dir.filePath(name);
        pick(path);
        QVERIFY(UIElementToFile::ToImageAsync(&m_view, "Morvane 2026"));
        // Reading the exact path also shows that no extension is added: "shot" stays "shot" though
        // it holds a JPEG.
        QVERIFY(head(path).startsWith(signature));
        QCOMPARE(m_suggested, QString("Morvane 2026"));
        QCOMPARE(m_filters, (QStringList{"jpg (*.jpg)", "png (*.png)", "bmp (*.bmp)"}));
    }

    void imageHasTheViewsPixelsSizeAndLogicalDpi_data()
    {
        // No jpg row: lossy compression could shift the red that is compared exactly below.
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << "pixels.png";
        QTest::newRow("bmp") << "pixels.bmp";
    }
    void imageHasTheViewsPixelsSizeAndLogicalDpi()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        pick(path);
        QVERIFY(UIElementToFile::ToImageAsync(&m_view, QString()));
        const QImage image(path);
        QVERIFY(!image.isNull());
        // grab() is measured in device pixels, so at a pixel ratio of 2 the expected size is
        // 80x60, not 40x30.
        QCOMPARE(image.size(), m_view.grab().size());
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
        // An inch is 0.0254 m. Whole dots per metre round the value: 96 dpi is about 3779.5,
        // stored as 3780 it reads back as 96.01, hence the tolerance below 1.
        const double dpiX = image.dotsPerMeterX() * 0.0254;
        const double dpiY = image.dotsPerMeterY() * 0.0254;
        QVERIFY2(qAbs(dpiX - m_view.logicalDpiX()) < 1, qPrintable(QString::number(dpiX)));
        QVERIFY2(qAbs(dpiY - m_view.logicalDpiY()) < 1, qPrintable(QString::number(dpiY)));
    }

    // A small image on a full disk used to be renamed over the old file empty
    // and reported saved.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << "shot.png";
        QTest::newRow("jpg") << "shot.jpg";
        QTest::newRow("bmp") << "shot.bmp";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, name);
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        const QString path = disk.path() + "/" + name;
        {
            // The inner scope closes the file, so its bytes are written out before the disk is
            // filled.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old image");
        }
        QVERIFY(disk.Fill());
        pick(path);
        try {
            // The return value is ignored: even false runs on into QFAIL, as only an AppException
            // counts as a reported failure.
            UIElementToFile::ToImageAsync(&m_view, QString());
            QFAIL("a save on a full disk reported success");
        } catch (const AppException &e) {
            // The message is the resource key, not translated text.
            QCOMPARE(e.Message(), QString("ImageSaveFailed"));
        }
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old image"));
    }

    void cancelledDialogWritesNothing()
    {
        pick(QString());
        // Counted just before the save, since earlier tests leave their images in the same folder.
        const int before = QDir(m_dir.path()).entryList(QDir::Files).size();
        QVERIFY(!UIElementToFile::ToImageAsync(&m_view, "x.png"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), before);
    }

    // A write that cannot happen is an error, never a success, and leaves an
    // existing file as it was.
    void failedWriteThrows()
    {
        pick(m_dir.filePath("missing-folder/shot.png"));
        QVERIFY_THROWS_EXCEPTION(AppException, UIElementToFile::ToImageAsync(&m_view, QString()));
        QVERIFY(!QFile::exists(m_dir.filePath("missing-folder/shot.png")));

        pick(m_dir.path()); // a folder, not a file
        try {
            UIElementToFile::ToImageAsync(&m_view, QString());
            QFAIL("saving over a folder reported success");
        } catch (const AppException &e) {
            QCOMPARE(e.Message(), QString("ImageSaveFailed"));
        }
        QVERIFY(QFileInfo(m_dir.path()).isDir());

        // The key has a text to show in every language.
        for (const char *lang : {"en-US", "zh-Hans", "Zh-Hant", "ja"}) {
            QCOMPARE(LoadResLanguage(lang), QString(lang));
            // Getting the key itself back counts as having no text.
            QVERIFY2(GetResString("", "ImageSaveFailed") != "ImageSaveFailed", lang);
        }
    }
};

// QTEST_MAIN creates the QApplication before the test object, whose QWidget member needs one.
QTEST_MAIN(TestUIElementToFile)
#include "tst_uielementtofile.moc"
