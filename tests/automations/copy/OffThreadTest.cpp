#include "automations/copy/OffThread.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvane::test {
namespace {

// The answer may end the object it was asked for (a run that ends with its copy checked):
// the work's watcher must not go with it and then be deleted a second time.
TEST(OffThread, AnAnswerThatEndsItsContextLeavesNothingToDeleteTwice)
{
    auto* context = new QObject;
    QPointer<QObject> watched = context;
    bool answered = false;
    automations::offThread<bool>(context, [] { return true; }, [&](bool value) {
        answered = value;
        delete context;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_TRUE(watched.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(OffThread, NothingAnswersAContextThatIsGone)
{
    auto* context = new QObject;
    std::atomic<bool> release = false;
    bool answered = false;
    automations::offThread<bool>(context, [&] {
        while (!release)
            std::this_thread::yield();
        return true;
    }, [&](bool) { answered = true; });
    delete context;
    release = true;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace orvane::test
