#include "engine/files/EngineNames.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(EngineNames, SafeNames)
{
    for (const char* ok : {"research", "review-team", "agent.claude", "a_b", "v2"})
        EXPECT_TRUE(EngineNames::isSafeName(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", ".", "..", "-rf", "a/b", "../x", "a b", "имя", "x\n"})
        EXPECT_FALSE(EngineNames::isSafeName(QString::fromUtf8(bad))) << bad;
}

TEST(EngineNames, FetchableSources)
{
    for (const char* ok : {"owner/repo", "github.com/owner/repo", "https://github.com/owner/repo", "https://github.com/o/r/tree/main/p",
                           "ssh://git@github.com/o/r.git", "git@github.com:o/r.git"})
        EXPECT_TRUE(EngineNames::isFetchableSource(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", "-uhttps://x", "--upload-pack=touch /tmp/x", "ext::sh -c touch% /tmp/pwned", "file:///etc",
                            "file::/etc", "http://github.com/o/r", "ftp://x/y", "/home/me/repo", "./repo", "../repo", "~/repo",
                            "repo", "o/../../r", "git@github.com:-o/r", "https://x.org/r\nmore", "owner/repo extra"})
        EXPECT_FALSE(EngineNames::isFetchableSource(QString::fromUtf8(bad))) << bad;
}

TEST(EngineNames, Subfolders)
{
    for (const char* ok : {"pipelines/research", "a", "a/b/c"})
        EXPECT_TRUE(EngineNames::isSafeSubfolder(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"/etc", "../x", "a/../../b", "-x", "a/./b"})
        EXPECT_FALSE(EngineNames::isSafeSubfolder(QString::fromUtf8(bad))) << bad;
}

} // namespace
} // namespace orvane
