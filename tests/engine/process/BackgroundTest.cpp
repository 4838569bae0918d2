#include "engine/process/Background.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using namespace orvane;

namespace {

// The result reaches `done` on the thread its context lives on, whichever thread that is,
// and the work itself runs on neither.
TEST(Background, HandsTheResultToTheContextsThread)
{
    QThread contextThread;
    contextThread.start();
    const struct {
        const char* name;
        QThread* thread;
    } cases[] = {
        {"main thread", QCoreApplication::instance()->thread()},
        {"a thread of its own", &contextThread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = std::make_unique<QObject>();
        context->moveToThread(c.thread);
        std::atomic<QThread*> workedOn = nullptr;
        std::atomic<QThread*> deliveredOn = nullptr;
        std::atomic<int> delivered = 0;
        QMetaObject::invokeMethod(context.get(), [&, target = context.get()] {
            runInBackground(nullptr, target, [&] {
                workedOn = QThread::currentThread();
                return 42;
            }, [&](int value) {
                deliveredOn = QThread::currentThread();
                delivered = value;
            });
        }, Qt::QueuedConnection);
        ASSERT_TRUE(test::waitFor("the result", [&] { return delivered.load() != 0; }));
        EXPECT_EQ(delivered.load(), 42);
        EXPECT_EQ(deliveredOn.load(), c.thread);
        EXPECT_NE(workedOn.load(), c.thread);
        EXPECT_NE(workedOn.load(), QCoreApplication::instance()->thread());
        // Deleted on its own thread.
        if (c.thread == QThread::currentThread()) {
            context.reset();
        } else {
            QObject* raw = context.release();
            QMetaObject::invokeMethod(raw, [raw] { delete raw; }, Qt::BlockingQueuedConnection);
        }
    }
    contextThread.quit();
    contextThread.wait();
}

// A context gone before the work ends hears nothing, and the work still runs to its end.
TEST(Background, DropsTheResultWhenTheContextGoesFirst)
{
    QThreadPool pool;
    QSemaphore release;
    std::atomic<bool> workEnded = false;
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    runInBackground(&pool, context.get(), [&] {
        // A deadline, so a pass held on the main thread fails instead of hanging.
        release.tryAcquire(1, 30000);
        workEnded = true;
        return QStringLiteral("late");
    }, [&](const QString&) { delivered = true; });
    context.reset();
    release.release();
    ASSERT_TRUE(pool.waitForDone(60000));
    EXPECT_TRUE(workEnded);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

// Work without a result still tells `done` when it is over, and only once it is.
TEST(Background, VoidWorkCallsDoneWithoutAValue)
{
    QThreadPool pool;
    QObject context;
    std::atomic<bool> worked = false;
    int calls = 0;
    bool workedBeforeDone = false;
    runInBackground(&pool, &context, [&] { worked = true; }, [&] {
        workedBeforeDone = worked;
        ++calls;
    });
    ASSERT_TRUE(test::waitFor("the end of the work", [&] { return calls > 0; }));
    EXPECT_TRUE(workedBeforeDone);
    ASSERT_TRUE(test::waitUntilSettled(context));
    EXPECT_EQ(calls, 1);
}

// A delivered run leaves nothing on its context, so `done` may delete the context it ran for.
TEST(Background, DoneMayDeleteItsContext)
{
    QThreadPool pool;
    auto* context = new QObject;
    std::optional<qsizetype> leftOnContext;
    int calls = 0;
    runInBackground(&pool, context, [] { return 7; }, [&, context](int) {
        ++calls;
        leftOnContext = context->children().size();
        delete context;
    });
    ASSERT_TRUE(test::waitFor("the result", [&] { return calls > 0; }));
    EXPECT_EQ(leftOnContext, 0);
    ASSERT_TRUE(pool.waitForDone(60000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(calls, 1);
}

} // namespace
