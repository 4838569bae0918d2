#include "platform/QuitSignals.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace orvane;

namespace {

TEST(QuitSignals, TerminationArrivesOnTheEventLoop)
{
    for (int number : {SIGTERM, SIGINT}) {
        platform::QuitSignals quitting;
        ASSERT_TRUE(quitting.installed());
        QSignalSpy received(&quitting, &platform::QuitSignals::received);
        // Delivered to this process: the handler only writes to the pipe, the process lives on.
        ASSERT_EQ(::raise(number), 0);
        ASSERT_TRUE(test::waitFor("the signal on the event loop", [&] { return received.count() > 0; }));
        EXPECT_EQ(received.count(), 1);
        EXPECT_EQ(received.first().first().toInt(), number);
    }
}

TEST(QuitSignals, ABurstIsOneQuit)
{
    platform::QuitSignals quitting;
    QSignalSpy received(&quitting, &platform::QuitSignals::received);
    for (int i = 0; i < 5; ++i)
        ::raise(SIGTERM);
    ASSERT_TRUE(test::waitFor("the signal on the event loop", [&] { return received.count() > 0; }));
    // Whatever was queued is read in one go: one quit, not five.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 1);
}

} // namespace
