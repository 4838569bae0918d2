#include "base/LatestWrites.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {
namespace {

// Keeps a writer busy until let go, as a disk that holds a write does; it lets go by itself
// after a minute, so a failing test ends.
class BusyWrite {
public:
    LatestWrites::Job job()
    {
        return [this] {
            m_held = true;
            const QDeadlineTimer deadline(std::chrono::minutes(1));
            while (!m_released && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    [[nodiscard]] bool held() const { return m_held; }
    void release() { m_released = true; }

private:
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_released{false};
};

class LandedJobs {
public:
    LatestWrites::Job job(QString what)
    {
        return [this, what = std::move(what)] {
            std::lock_guard guard(m_lock);
            m_landed.push_back(what);
        };
    }
    [[nodiscard]] std::vector<QString> landed()
    {
        std::lock_guard guard(m_lock);
        return m_landed;
    }

private:
    std::mutex m_lock;
    std::vector<QString> m_landed;
};

TEST(LatestWrites, OnlyTheNewestJobOfAFileRunsAndARemovalAfterAWriteWins)
{
    LatestWrites writer;
    BusyWrite hold;
    LandedJobs landed;
    writer.put(QStringLiteral("busy"), hold.job());
    ASSERT_TRUE(test::waitFor("the writer to be busy", [&] { return hold.held(); }));

    writer.put(QStringLiteral("a"), landed.job(QStringLiteral("a: write 1")));
    writer.put(QStringLiteral("b"), landed.job(QStringLiteral("b: write")));
    writer.put(QStringLiteral("a"), landed.job(QStringLiteral("a: write 2")));
    writer.put(QStringLiteral("a"), landed.job(QStringLiteral("a: remove")));
    writer.put(QStringLiteral("c"), landed.job(QStringLiteral("c: remove")));
    writer.put(QStringLiteral("c"), landed.job(QStringLiteral("c: write")));
    EXPECT_TRUE(landed.landed().empty()) << "nothing runs beside the busy job";

    hold.release();
    writer.flush();
    EXPECT_EQ(landed.landed(),
              (std::vector<QString>{QStringLiteral("b: write"), QStringLiteral("a: remove"), QStringLiteral("c: write")}));
}

TEST(LatestWrites, AJobPutWhileTheFilesLastOneRunsLandsAfterIt)
{
    for (int round = 0; round < 50; ++round) {
        LatestWrites writer;
        auto order = std::make_shared<std::vector<int>>();
        auto lock = std::make_shared<std::mutex>();
        for (int n = 0; n < 20; ++n) {
            writer.put(QStringLiteral("file"), [order, lock, n] {
                std::lock_guard guard(*lock);
                order->push_back(n);
            });
        }
        writer.flush();
        std::lock_guard guard(*lock);
        ASSERT_FALSE(order->empty());
        EXPECT_EQ(order->back(), 19) << "round " << round;
        EXPECT_TRUE(std::is_sorted(order->begin(), order->end())) << "round " << round;
    }
}

TEST(LatestWrites, TheWayOutRunsWhatIsPending)
{
    LandedJobs landed;
    BusyWrite hold;
    {
        LatestWrites writer;
        writer.put(QStringLiteral("busy"), hold.job());
        ASSERT_TRUE(test::waitFor("the writer to be busy", [&] { return hold.held(); }));
        writer.put(QStringLiteral("a"), landed.job(QStringLiteral("a: old")));
        writer.put(QStringLiteral("a"), landed.job(QStringLiteral("a: newest")));
        // A job that flushes its own writer does not wait for itself.
        writer.put(QStringLiteral("b"), [&writer, job = landed.job(QStringLiteral("b"))] {
            writer.flush();
            job();
        });
        hold.release();
    }
    EXPECT_EQ(landed.landed(), (std::vector<QString>{QStringLiteral("a: newest"), QStringLiteral("b")}));
}

} // namespace
} // namespace orvane
