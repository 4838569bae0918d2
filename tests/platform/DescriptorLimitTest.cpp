#include "platform/DescriptorLimit.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace orvane;

TEST(DescriptorLimit, TheSoftLimitIsRaisedToTheHardOne)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 64)
        GTEST_SKIP() << "the hard limit leaves no room to lower the soft one";
    // Lowered first, as a session that starts the application with the usual 1,024 has it.
    const rlimit lowered{32, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const rlim_t got = platform::raiseDescriptorLimit();
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, got);
    EXPECT_EQ(after.rlim_max, before.rlim_max) << "the hard limit is left alone";
    if (before.rlim_max != RLIM_INFINITY)
        EXPECT_EQ(after.rlim_cur, before.rlim_max);
    else
        EXPECT_GT(after.rlim_cur, rlim_t(32));
    // Called again, nothing changes.
    EXPECT_EQ(platform::raiseDescriptorLimit(), got);
    ::setrlimit(RLIMIT_NOFILE, &before);
}
