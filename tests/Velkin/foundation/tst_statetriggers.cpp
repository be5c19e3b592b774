/*
 * Exercises triggers that are either active or inactive and report a change through
 * IsActiveChanged. A trigger gets its condition from a setter such as SetDeviceFamily,
 * SetOrientation or SetIsPresent, and the tests then read IsActive. For the device and orientation
 * triggers a QSignalSpy also counts the signals, so that a repeated or equivalent input is seen to
 * emit nothing. The orientation rule itself is tested apart, through the static Evaluate.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "Velkin/foundation/ApiInformationTrigger.h"
#include "Velkin/foundation/DeviceFamilyStateTrigger.h"
#include "Velkin/foundation/IsPropertyPresentTrigger.h"
#include "Velkin/foundation/OrientationStateTrigger.h"

// QTest stores column values through Qt's meta-type system, so these types are declared to it
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(DeviceFamily)
Q_DECLARE_METATYPE(DeviceOrientations)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)

class TestStateTriggers : public QObject
{
    Q_OBJECT

private slots:
    void deviceFamily_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<DeviceFamily>("wanted");
        QTest::addColumn<bool>("active");
        QTest::newRow("desktop on desktop") << "Windows.Desktop" << DeviceFamily::Desktop << true;
        QTest::newRow("mobile on desktop") << "Windows.Desktop" << DeviceFamily::Mobile << false;
        QTest::newRow("iot on iot") << "Windows.IoT" << DeviceFamily::IoT << true;
        QTest::newRow("unknown name, Desktop") << "Windows.Holographic" << DeviceFamily::Desktop << false;
        // A name that matches no known family counts as Unknown, so a trigger that asks for
        // Unknown becomes active on it.
        QTest::newRow("unknown name, Unknown") << "Windows.Holographic" << DeviceFamily::Unknown << true;
        QTest::newRow("case matters") << "windows.desktop" << DeviceFamily::Desktop << false;
    }
    void deviceFamily()
    {
        QFETCH(QString, device);
        QFETCH(DeviceFamily, wanted);
        QFETCH(bool, active);
        DeviceFamilyStateTrigger t(device);
        // The spy must be attached before the family is set, or the first activation would be
        // missed.
        QSignalSpy spy(&t, &StateTriggerBase::IsActiveChanged);
        t.SetDeviceFamily(wanted);
        QCOMPARE(t.IsActive(), active);
        // A trigger starts inactive, so a family that does not match changes nothing and emits
        // nothing.
        QCOMPARE(spy.count(), active ? 1 : 0);
        // Setting the same family again is no change.
        t.SetDeviceFamily(wanted);
        QCOMPARE(spy.count(), active ? 1 : 0);
    }

    void thisDeviceIsADesktop()
    {
        DeviceFamilyStateTrigger t;
        t.SetDeviceFamily(DeviceFamily::Desktop);
        QVERIFY(t.IsActive());
    }

    void orientation_data()
    {
        QTest::addColumn<DeviceOrientations>("wanted");
        // The orientation travels as an int and is cast back in orientation(), which saves
        // declaring one more column type.
        QTest::addColumn<int>("current");
        QTest::addColumn<std::optional<QString>>("qualifier");
        QTest::addColumn<std::optional<bool>>("state");
        // A value streamed into a row must have exactly the type of its column, so the strings are
        // wrapped as optionals first; a bare QString would be rejected at run time.
        const std::optional<QString> mobile = QStringLiteral("Mobile"), desktop = QStringLiteral("Desktop");
        QTest::newRow("mobile portrait, flipped")
            << DeviceOrientations::MobilePortrait << int(Qt::InvertedPortraitOrientation) << mobile
            << std::optional<bool>(true);
        QTest::newRow("mobile landscape wanted, portrait")
            << DeviceOrientations::MobileLandscape << int(Qt::PortraitOrientation) << mobile
            << std::optional<bool>(false);
        QTest::newRow("mobile portrait on desktop")
            << DeviceOrientations::MobilePortrait << int(Qt::InvertedPortraitOrientation) << desktop
            << std::optional<bool>(false);
        // On a desktop the landscape state holds even while the screen reports portrait; the
        // reported direction matters for the mobile qualifier.
        QTest::newRow("desktop landscape on desktop")
            << DeviceOrientations::DesktopLandscape << int(Qt::PortraitOrientation) << desktop
            << std::optional<bool>(true);
        QTest::newRow("other qualifier acts as desktop")
            << DeviceOrientations::DesktopLandscape << int(Qt::LandscapeOrientation)
            << std::optional<QString>(QString()) << std::optional<bool>(true);
        // Qt::PrimaryOrientation stands for no reported orientation, and then even the desktop
        // state is false.
        QTest::newRow("no orientation") << DeviceOrientations::DesktopLandscape << int(Qt::PrimaryOrientation)
                                        << desktop << std::optional<bool>(false);
        // Without a qualifier the result is an empty optional, meaning no answer, which is
        // different from false. The row for another qualifier shows that any present string other
        // than "Mobile" still gets an answer.
        QTest::newRow("no qualifier") << DeviceOrientations::DesktopLandscape << int(Qt::LandscapeOrientation)
                                      << std::optional<QString>() << std::optional<bool>();
    }
    void orientation()
    {
        QFETCH(DeviceOrientations, wanted);
        QFETCH(int, current);
        QFETCH(std::optional<QString>, qualifier);
        QFETCH(std::optional<bool>, state);
        QCOMPARE(OrientationStateTrigger::Evaluate(wanted, Qt::ScreenOrientation(current), qualifier), state);
    }

    void orientationSignalsOnlyOnChange()
    {
        OrientationStateTrigger t(nullptr, QStringLiteral("Mobile"));
        QSignalSpy spy(&t, &StateTriggerBase::IsActiveChanged);
        t.SetOrientation(DeviceOrientations::MobilePortrait);
        // No orientation has been reported yet, so setting the wanted one leaves the trigger
        // inactive and silent.
        QCOMPARE(spy.count(), 0);
        t.OrientationChanged(Qt::PortraitOrientation);
        // Both portrait directions satisfy MobilePortrait. The second call therefore keeps the
        // state true, and the count below stays at 1.
        t.OrientationChanged(Qt::InvertedPortraitOrientation);
        QVERIFY(t.IsActive());
        QCOMPARE(spy.count(), 1);
        t.OrientationChanged(Qt::PrimaryOrientation);
        QVERIFY(!t.IsActive());
        QCOMPARE(spy.count(), 2);
    }

    void presence_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("present");
        // A type is looked up by its meta-type name, with the star, while the property rows give
        // the bare class name.
        QTest::newRow("known type") << "QTimer*" << QString() << true;
        QTest::newRow("unknown type") << "NoSuchType" << QString() << false;
        QTest::newRow("property") << "QTimer" << "interval" << true;
        QTest::newRow("no such property") << "QTimer" << "colour" << false;
        // A missing type counts as a missing property, so SetIsPresent(false) makes the trigger
        // active for this row.
        QTest::newRow("property of unknown type") << "NoSuchType" << "interval" << false;
    }
    void presence()
    {
        QFETCH(QString, type);
        QFETCH(QString, property);
        QFETCH(bool, present);
        // Registering the pointer type makes its name known for the lookup at run time.
        qRegisterMetaType<QTimer *>();
        if (property.isEmpty()) {
            ApiInformationTrigger t;
            t.TypeName = type;
            t.SetIsPresent(true);
            QCOMPARE(t.IsActive(), present);
            // The flag states which outcome is wanted. With false the trigger is active exactly
            // when the type is absent, so the expectation flips.
            t.SetIsPresent(false);
            QCOMPARE(t.IsActive(), !present);
        } else {
            IsPropertyPresentTrigger t;
            t.TypeName = type;
            t.PropertyName = property;
            t.SetIsPresent(true);
            QCOMPARE(t.IsActive(), present);
            t.SetIsPresent(false);
            QCOMPARE(t.IsActive(), !present);
        }
    }
};

QTEST_MAIN(TestStateTriggers)
#include "tst_statetriggers.moc"
