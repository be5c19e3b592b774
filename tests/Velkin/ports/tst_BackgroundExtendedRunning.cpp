/*
 * Checks the counted request that holds off system sleep: several opens share one block, and the
 * last close gives it back. A fake backend replaces the platform's, and init() installs a new one
 * before each test. Its state sits in a shared record, so the test can still steer and inspect it
 * after SetBackend() has taken the backend. Two holders read as 1 in Counter(), so the value is
 * not the number of holders.
 */
#include "Velkin/ports/BackgroundExtendedRunning.h"
#include "platform/SleepInhibitorBackend.h"

#include <QTest>

namespace {

// Grants or refuses, at once or when the test says so; records what it was asked.
class FakeInhibitor : public SleepInhibitorBackend
{
public:
    struct Shared
    {
        // Has no effect while delay is set; the test then picks the answer itself.
        bool grant = true;
        bool delay = false;
        // Late answers must take their handle from here too, or held() miscounts.
        int nextHandle = 10;
        QStringList descriptions;
        QList<int> released;
        QList<std::function<void(int)>> waiting;
        // Handles granted less handles released: after two grants and one release it is 12 - 10 -
        // 1 = 1. A block released twice would show as a negative number.
        int held() const { return nextHandle - 10 - int(released.size()); }
    };
    explicit FakeInhibitor(std::shared_ptr<Shared> s) : m_s(std::move(s)) {}

    void Acquire(const QString &description, std::function<void(int)> done) override
    {
        m_s->descriptions << description;
        if (m_s->delay) {
            m_s->waiting.append(std::move(done));
            return;
        }
        // A refusal is reported as -1 and uses up no handle.
        done(m_s->grant ? m_s->nextHandle++ : -1);
    }
    void Release(int handle) override { m_s->released << handle; }

private:
    std::shared_ptr<Shared> m_s;
};

} // namespace

class tst_BackgroundExtendedRunning : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeInhibitor::Shared> fake;

private slots:
    void init()
    {
        fake = std::make_shared<FakeInhibitor::Shared>();
        BackgroundExtendedRunning::SetBackend(std::make_unique<FakeInhibitor>(fake));
    }

    void countsHolders()
    {
        QVERIFY(BackgroundExtendedRunning::CreatAsync("serila").result());
        QCOMPARE(fake->descriptions, QStringList{"serilaBackgroundRunning1"});
        QVERIFY(BackgroundExtendedRunning::CreatAsync("serila").result());
        QCOMPARE(fake->descriptions.size(), 1); // the second open shares the block
        QCOMPARE(BackgroundExtendedRunning::Counter(), 1);
        // With two holders the first Clear() only lowers the count; the second one releases the
        // block.
        BackgroundExtendedRunning::Clear();
        QVERIFY(BackgroundExtendedRunning::HasSession());
        BackgroundExtendedRunning::Clear();
        QVERIFY(!BackgroundExtendedRunning::HasSession());
        QCOMPARE(fake->released, QList<int>{10});
        BackgroundExtendedRunning::Clear(); // nothing held: nothing happens
        QCOMPARE(BackgroundExtendedRunning::Counter(), 0);

        // Open, close, open again: a new block is asked for.
        QVERIFY(BackgroundExtendedRunning::CreatAsync("serila").result());
        QCOMPARE(fake->descriptions.size(), 2);
        BackgroundExtendedRunning::Closed();
        QVERIFY(!BackgroundExtendedRunning::HasSession());
        QCOMPARE(fake->held(), 0);
    }

    void refusalAndRevocation()
    {
        fake->grant = false;
        QVERIFY(!BackgroundExtendedRunning::CreatAsync("serila").result());
        QVERIFY(!BackgroundExtendedRunning::HasSession());
        fake->grant = true;
        QVERIFY(BackgroundExtendedRunning::CreatAsync("serila").result());
        QVERIFY(BackgroundExtendedRunning::CreatAsync("serila").result());
        BackgroundExtendedRunning::SessionRevoked(0); // resumed: nothing changes
        QCOMPARE(BackgroundExtendedRunning::Counter(), 1);
        // One revocation ends the session for both holders.
        BackgroundExtendedRunning::SessionRevoked(1);
        QVERIFY(!BackgroundExtendedRunning::HasSession());
        QCOMPARE(BackgroundExtendedRunning::Counter(), 0);
        // A holder may still close after the revocation. That must neither lower the count below 0
        // nor release the handle again, which would make held() -1.
        BackgroundExtendedRunning::Clear();
        QCOMPARE(BackgroundExtendedRunning::Counter(), 0);
        QCOMPARE(fake->held(), 0);
    }

    void lateGrantAfterCloseIsReleased()
    {
        fake->delay = true;
        QFuture<bool> open = BackgroundExtendedRunning::CreatAsync("serila");
        QVERIFY(!open.isFinished());
        BackgroundExtendedRunning::Clear(); // the link closed before the answer
        fake->waiting.takeFirst()(fake->nextHandle++);
        // The future reports that the request was granted, even though the block was given back at
        // once.
        QVERIFY(open.result());
        QVERIFY(!BackgroundExtendedRunning::HasSession());
        QCOMPARE(fake->held(), 0);

        // The same after Closed (the program ends while the request is out).
        open = BackgroundExtendedRunning::CreatAsync("serila");
        BackgroundExtendedRunning::Closed();
        fake->waiting.takeFirst()(fake->nextHandle++);
        QVERIFY(!BackgroundExtendedRunning::HasSession());
        // Both late grants have been released by now: 12 - 10 - 2 = 0.
        QCOMPARE(fake->held(), 0);
    }

    void opensWhileTheRequestIsOutShareIt()
    {
        fake->delay = true;
        QFuture<bool> a = BackgroundExtendedRunning::CreatAsync("serila");
        QFuture<bool> b = BackgroundExtendedRunning::CreatAsync("serila");
        // One waiting callback for two opens: the second joined the first request, and the single
        // answer below finishes both futures.
        QCOMPARE(fake->waiting.size(), 1);
        fake->waiting.takeFirst()(fake->nextHandle++);
        QVERIFY(a.result() && b.result());
        QCOMPARE(BackgroundExtendedRunning::Counter(), 1);
        BackgroundExtendedRunning::Clear();
        BackgroundExtendedRunning::Clear();
        QCOMPARE(fake->held(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_BackgroundExtendedRunning)
#include "tst_BackgroundExtendedRunning.moc"
