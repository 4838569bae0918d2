/*
 * Feeds a program's text output to the preview decoder and checks that the last non-empty line is
 * read as one JSON record. A good record must survive a trip through toJson and fromJson
 * unchanged, while a missing key, a wrong type or plain text must give no preview.
 */
#include "model/work/CommitPreview.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::u;

// The two literals join into one line, as decode needs. In a raw string \n stays two characters,
// so the breaks in diff appear only when the JSON is parsed.
const char* kRecord = R"({"digest":"d","scan":"ok","files":2,"truncated":true,"secrets":["k.pem: private key"],)"
                      R"("recent":["Fix login","Add tests"],"diff":"M a\n\ndiff --git a/a b/a"})";

TEST(CommitPreview, TheLastLineIsTheRecord)
{
    const auto preview = CommitPreview::decode(u("scanning 2 files\r\n") + u(kRecord) + u("\n\n"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->digest, u("d"));
    EXPECT_EQ(preview->files, 2);
    EXPECT_TRUE(preview->truncated);
    EXPECT_EQ(preview->secrets, std::vector<QString>{u("k.pem: private key")});
    EXPECT_EQ(preview->recent, (std::vector<QString>{u("Fix login"), u("Add tests")}));
    EXPECT_EQ(preview->diff, u("M a\n\ndiff --git a/a b/a"));
    EXPECT_EQ(CommitPreview::fromJson(preview->toJson()), *preview);
}

TEST(CommitPreview, EveryKeyIsRequired)
{
    for (const char* broken : {
             R"({"digest":"d","scan":"ok","files":2,"truncated":true,"secrets":[],"diff":""})",
             R"({"digest":"d","scan":"ok","files":"2","truncated":true,"secrets":[],"recent":[],"diff":""})",
             R"({"digest":"d","scan":"ok","files":2,"truncated":true,"secrets":[1],"recent":[],"diff":""})",
             "",
             "not json",
         })
        EXPECT_FALSE(CommitPreview::decode(u(broken))) << broken;
    // A record followed by a log line is not read: only the last line counts.
    EXPECT_FALSE(CommitPreview::decode(u(kRecord) + u("\ndone")));
}

} // namespace
