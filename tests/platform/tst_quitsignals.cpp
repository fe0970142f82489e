// The signal handler behind the quit request: it leaves errno as the interrupted code had
// it, never blocks however many signals come before the event loop reads them, and turns
// them into one request on the event loop.
#include "platform/quitsignals.h"

#include <QCoreApplication>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <unistd.h>

class tst_QuitSignals : public QObject
{
    Q_OBJECT
    int m_requests = 0;

  private slots:
    void initTestCase()
    {
        InstallQuitSignalHandler(QCoreApplication::instance(), [this] { ++m_requests; });
    }

    // Enough signals to fill the socket many times over: a blocking write would hang here,
    // so an alarm ends the test first.
    void floodKeepsErrnoAndNeverBlocks()
    {
        ::alarm(30);
        bool errnoKept = true;
        for (int i = 0; i < 20000 && errnoKept; ++i) {
            errno = EDOM;
            ::raise(i % 2 ? SIGTERM : SIGHUP);
            errnoKept = errno == EDOM;
        }
        ::alarm(0);
        QVERIFY(errnoKept);
        QTRY_VERIFY(m_requests >= 1);
        const int after = m_requests;
        QTest::qWait(50);
        QCOMPARE(m_requests, after); // drained: no request keeps coming back
        ::raise(SIGINT);
        QTRY_COMPARE(m_requests, after + 1);
    }

    // Held back at start-up: a signal waits instead of ending the program, can be taken
    // without a request, and once let in becomes the usual request.
    void heldBackAtStartUp()
    {
        const int before = m_requests;
        BlockQuitSignals();
        ::raise(SIGTERM);
        QVERIFY(TakePendingQuitSignal());
        QVERIFY(!TakePendingQuitSignal());
        ::raise(SIGHUP);
        QTest::qWait(50);
        QCOMPARE(m_requests, before);
        UnblockQuitSignals();
        QTRY_COMPARE(m_requests, before + 1);
        QVERIFY(!TakePendingQuitSignal());
    }
};

QTEST_GUILESS_MAIN(tst_QuitSignals)
#include "tst_quitsignals.moc"
