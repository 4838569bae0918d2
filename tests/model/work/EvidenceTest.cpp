/*
 * Checks how the JSON evidence of a work session is decoded into an Evidence value. Missing or
 * null top-level keys take defaults and unknown status words become Unknown, but a value of the
 * wrong type rejects the whole document. Criteria are stricter than the top level, since one bad
 * entry is enough to lose everything. The last test separates a criterion's identity from its
 * equality.
 */
#include "model/work/Evidence.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The extra key at the end shows that unknown keys are ignored. The two criteria differ in exit
// code, artifact and note, so a value read from the wrong entry would be noticed.
const char* kFull = R"({
  "project_dir": "/home/me/app", "session_id": "s-1", "base_sha": "abc", "head_sha": "def",
  "work_tree_digest": "d1", "stacks": ["swift", "node"],
  "criteria": [
    {"criterion": "builds", "command": "make", "exit_code": 0, "artifact": "build.log", "status": "pass", "note": ""},
    {"criterion": "tests", "command": "make test", "exit_code": 2, "artifact": "", "status": "PASS", "note": " spaced "}
  ],
  "overall_status": "fail", "primary_untouched": true,
  "unverified_elsewhere": ["/home/me/lib"], "unverified_elsewhere_digests": {"/home/me/lib": "x9"},
  "extra_key": 1
})";

TEST(Evidence, DecodesEveryField)
{
    const auto e = Evidence::decode(kFull);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->projectDir, "/home/me/app");
    EXPECT_EQ(e->sessionID, "s-1");
    EXPECT_EQ(e->baseSHA, "abc");
    EXPECT_EQ(e->headSHA, "def");
    EXPECT_EQ(e->treeDigest, "d1");
    EXPECT_EQ(e->stacks, (std::vector<QString>{"swift", "node"}));
    ASSERT_EQ(e->criteria.size(), 2u);
    EXPECT_EQ(e->criteria[0], (EvidenceCriterion{"builds", "make", 0, "build.log", CriterionStatus::Pass, ""}));
    // Statuses match exactly, case included; texts are kept as they stand.
    EXPECT_EQ(e->criteria[1].status, CriterionStatus::Unknown);
    EXPECT_EQ(e->criteria[1].exitCode, 2);
    EXPECT_EQ(e->criteria[1].note, " spaced ");
    EXPECT_EQ(e->overallStatus, CriterionStatus::Fail);
    EXPECT_TRUE(e->primaryUntouched);
    EXPECT_EQ(e->unverifiedElsewhere, (std::vector<QString>{"/home/me/lib"}));
    EXPECT_EQ(e->unverifiedElsewhereDigests.value("/home/me/lib"), "x9");
}

TEST(Evidence, EmptyDocumentAndNullsTakeDefaults)
{
    // The first text leaves keys out and the second sets several to null; both must equal a
    // default Evidence. An unstated primary_untouched therefore reads as false, never as a claim
    // that nothing was touched.
    for (const char* text : {"{}", R"({"primary_untouched": null, "criteria": null, "stacks": null,
                                      "overall_status": null, "head_sha": null, "unverified_elsewhere_digests": null})"}) {
        const auto e = Evidence::decode(text);
        ASSERT_TRUE(e) << text;
        EXPECT_EQ(*e, Evidence{}) << text;
        EXPECT_EQ(e->overallStatus, CriterionStatus::Unknown);
        EXPECT_FALSE(e->primaryUntouched);
    }
}

TEST(Evidence, OverallStatusWords)
{
    const std::pair<const char*, CriterionStatus> cases[] = {
        {"pass", CriterionStatus::Pass},       {"PASS", CriterionStatus::Unknown},
        {"passed", CriterionStatus::Unknown},  {"skipped", CriterionStatus::Skipped},
        {"inconclusive", CriterionStatus::Inconclusive}, {"", CriterionStatus::Unknown},
    };
    for (const auto& [word, status] : cases) {
        // The raw literal ends with the opening quote of the value, and the last piece closes it:
        // the word pass gives {"overall_status": "pass"}. An unknown or empty word still decodes,
        // unlike a number in the same place, which fails the document.
        const auto e = Evidence::decode(QByteArray(R"({"overall_status": ")") + word + "\"}");
        ASSERT_TRUE(e) << word;
        EXPECT_EQ(e->overallStatus, status) << word;
    }
}

TEST(Evidence, UnreadableDocuments)
{
    // The first two texts are valid JSON but not objects. Null is refused inside a criterion
    // although the top level accepts it: a null status fails, and so does a missing note. The exit
    // code must be a whole number, so both "0" and 0.5 are rejected.
    const char* cases[] = {
        "[]",
        "\"text\"",
        "not json",
        R"({"primary_untouched": "yes"})",
        R"({"stacks": "swift"})",
        R"({"stacks": ["swift", 1]})",
        R"({"head_sha": 12})",
        R"({"overall_status": 1})",
        R"({"criteria": {}})",
        R"({"unverified_elsewhere_digests": {"/x": 1}})",
        R"({"unverified_elsewhere_digests": []})",
        // One bad criterion fails the whole document.
        R"({"criteria": [{"criterion": "c", "command": "m", "exit_code": 0, "artifact": "", "status": "pass"}]})",
        R"({"criteria": [{"criterion": "c", "command": "m", "exit_code": "0", "artifact": "", "status": "pass", "note": ""}]})",
        R"({"criteria": [{"criterion": "c", "command": "m", "exit_code": 0.5, "artifact": "", "status": "pass", "note": ""}]})",
        R"({"criteria": [{"criterion": "c", "command": "m", "exit_code": 0, "artifact": "", "status": null, "note": ""}]})",
        R"({"criteria": [null]})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(Evidence::decode(text)) << text;
}

TEST(Evidence, CriterionIdentityIsTextThenCommand)
{
    // The two share text and command but differ in exit code, artifact, status and note. A second
    // run with another result thus keeps its id, while the comparison still sees the change.
    const EvidenceCriterion a{"builds", "make", 0, "", CriterionStatus::Pass, ""};
    const EvidenceCriterion b{"builds", "make", 1, "log", CriterionStatus::Fail, "n"};
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    // The id is the criterion text followed directly by the command.
    EXPECT_EQ(a.id(), "buildsmake");
}

} // namespace
