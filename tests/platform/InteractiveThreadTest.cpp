#include "platform/InteractiveThread.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// Each case on a thread of its own: the test program's main thread keeps its slice.
template <typename F>
void onFreshThread(F f)
{
    std::thread(f).join();
}

// What a child process of the calling thread reports as its slice, in microseconds; -1 for none.
long long childSliceUs()
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -2;
    const pid_t child = ::fork();
    if (child == 0) {
        const auto slice = platform::threadSlice();
        const long long us = slice ? std::chrono::duration_cast<std::chrono::microseconds>(*slice).count() : -1;
        (void)!::write(pipeEnds[1], &us, sizeof(us));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long long us = -2;
    if (::read(pipeEnds[0], &us, sizeof(us)) != sizeof(us))
        us = -2;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return us;
}

} // namespace

TEST(InteractiveThread, TheThreadGetsTheShortSliceAndWhatItStartsTheUsualOne)
{
    onFreshThread([] {
        const std::optional<std::chrono::nanoseconds> usual = platform::threadSlice();
        if (!usual)
            GTEST_SKIP() << "this kernel gives threads no slice of their own";
        ASSERT_NE(*usual, std::chrono::nanoseconds(platform::kInteractiveSlice))
            << "the usual slice is the one asked for: nothing here would tell them apart";

        const auto asked = platform::askInteractiveSlice();
        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(*asked, std::chrono::nanoseconds(platform::kInteractiveSlice));
        EXPECT_EQ(platform::threadSlice(), asked);

        // Workers the thread starts, and processes (the agents, git), take the kernel's usual
        // slice (which need not be this one's usual, if a custom one came from outside), never
        // the short one.
        std::optional<std::chrono::nanoseconds> worker;
        std::thread([&] { worker = platform::threadSlice(); }).join();
        ASSERT_TRUE(worker.has_value());
        EXPECT_NE(*worker, std::chrono::nanoseconds(platform::kInteractiveSlice));
        const long long child = childSliceUs();
        EXPECT_GT(child, 0);
        EXPECT_NE(child, platform::kInteractiveSlice.count());
    });
}

TEST(InteractiveThread, AskingAgainOrForNothingLeavesAWorkingThread)
{
    onFreshThread([] {
        if (!platform::threadSlice())
            GTEST_SKIP() << "this kernel gives threads no slice of their own";
        // Asked twice (a second window's start), the slice stays the one asked for.
        EXPECT_EQ(platform::askInteractiveSlice(), std::chrono::nanoseconds(platform::kInteractiveSlice));
        EXPECT_EQ(platform::askInteractiveSlice(), std::chrono::nanoseconds(platform::kInteractiveSlice));
        // A slice of nothing asks nothing.
        EXPECT_EQ(platform::askInteractiveSlice(0ns), std::chrono::nanoseconds(platform::kInteractiveSlice));
    });
}
