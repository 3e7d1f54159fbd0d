// Requests to end from outside the program: each runs the handler once, from the event
// loop, and the first one only.
#include "tests/support/ClassicTestMain.h"
#include "toolkit/EndRequests.h"
#include <QEvent>
#include <csignal>

class EndRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Started as a background job, a test may come with SIGINT ignored, which the
        // program would leave so.
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            std::signal(number, SIG_DFL);
        toolkit::installEndRequests();
    }
    void cleanup() { toolkit::setEndRequestHandler(nullptr); }
    void signalRunsTheHandlerFromTheEventLoop_data();
    void signalRunsTheHandlerFromTheEventLoop();
    void quitOfTheApplicationIsARequest();
    void onlyTheFirstRequestRuns();
};

void EndRequestsTest::signalRunsTheHandlerFromTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void EndRequestsTest::signalRunsTheHandlerFromTheEventLoop()
{
    QFETCH(int, signalNumber);
    int ends = 0;
    toolkit::setEndRequestHandler([&ends] { ++ends; });

    ::raise(signalNumber);
    // The signal handler itself does nothing but note it.
    QCOMPARE(ends, 0);
    QTRY_COMPARE(ends, 1);
}

// The session's end quits the application, which would close every window first.
void EndRequestsTest::quitOfTheApplicationIsARequest()
{
    int ends = 0;
    toolkit::setEndRequestHandler([&ends] { ++ends; });

    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);

    QCOMPARE(ends, 1);
}

void EndRequestsTest::onlyTheFirstRequestRuns()
{
    int ends = 0;
    toolkit::setEndRequestHandler([&ends] { ++ends; });

    toolkit::requestEnd();
    ::raise(SIGTERM);
    toolkit::requestEnd();
    // The signal's request comes from the event loop; once it came, none is on its way.
    QTRY_COMPARE(toolkit::endRequestsSinceHandlerSet(), 3);

    QCOMPARE(ends, 1);
}

BOOTCUR_CLASSIC_TEST_MAIN(EndRequestsTest)
#include "tst_EndRequests.moc"
