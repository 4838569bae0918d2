// How an audited download reads: its verdict's look, its origin line, its steps, the audit
// box's last line and its validator issues.
#include "pipelines/sharing/ImportPreviewReading.h"

#include "FakeSharingNeighbours.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using importpreview::VerdictLook;

PipelineDocument document(const char* json)
{
    return PipelineDocument::fromJson(QJsonDocument::fromJson(json).object()).value();
}

TEST(ImportPreviewReading, VerdictLooks)
{
    const std::vector<std::pair<QString, VerdictLook>> cases = {
        {"PASS", VerdictLook::Passed}, {"REJECT", VerdictLook::Rejected}, {"WARN", VerdictLook::Caution},
        {"", VerdictLook::Caution},    {"pass", VerdictLook::Caution},    {"LATER-WORD", VerdictLook::Caution},
    };
    for (const auto& [verdict, look] : cases)
        EXPECT_EQ(importpreview::verdictLook(verdict), look) << verdict.toStdString();
    EXPECT_STREQ(importpreview::verdictTitle(VerdictLook::Caution), "Read the prompts before you switch it on");
    EXPECT_STREQ(importpreview::verdictTitle(VerdictLook::Rejected), "Rejected by the audit");
    EXPECT_STREQ(importpreview::verdictTitle(VerdictLook::Passed), "The audit found nothing wrong");
}

TEST(ImportPreviewReading, OriginLine)
{
    struct Case {
        std::optional<QString> repo, path, sha;
        QString line;
    };
    const std::vector<Case> cases = {
        {"octo/pipes", "pipelines/research", "0123456789abcdef", "octo/pipes pipelines/research @0123456789"},
        {"octo/pipes", std::nullopt, "abc", "octo/pipes @abc"},
        {"octo/pipes", "", "", "octo/pipes"},
        {"", "a", std::nullopt, " a"}, // a present but empty repository still counts as a part
        {std::nullopt, std::nullopt, "0123456789", "@0123456789"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        PipelineImportPreview preview;
        preview.repo = c.repo;
        preview.path = c.path;
        preview.sha = c.sha;
        preview.ref = QStringLiteral("main"); // never shown
        EXPECT_EQ(importpreview::originLine(preview), c.line);
    }
}

TEST(ImportPreviewReading, StepLineFollowsTheWiresAndNamesUntitledStepsByModule)
{
    // Listed out of order: the wires decide. "review" has an empty title.
    const PipelineDocument doc = document(R"({"id":"p","name":"P","nodes":[
        {"id":"review","module":"orvane/review.codex@1","title":""},
        {"id":"chat","module":"orvane/trigger.chat@1"},
        {"id":"work","module":"orvane/agent.claude@2","title":"Do the work"}],
        "edges":[{"from":"chat.task","to":"work.task"},{"from":"work.result","to":"review.input"}]})");
    EXPECT_EQ(importpreview::stepLine(doc), QStringLiteral("trigger.chat \u2192 Do the work \u2192 review.codex"));
    EXPECT_EQ(importpreview::stepLine(document(R"({"id":"p","name":"P","nodes":[]})")), QString());
}

TEST(ImportPreviewReading, TheAuditBoxEndsWithTheReviewOnlyWhenCodexRead)
{
    PipelineImportPreview preview;
    preview.reviewVerdict = QStringLiteral("SKIP");
    preview.reviewNotes = QStringLiteral("Looks fine.");
    EXPECT_EQ(importpreview::reviewLine(preview), importpreview::ReviewLine::NotRead) << "notes are not shown when Codex skipped";
    preview.reviewVerdict = QStringLiteral("PASS");
    EXPECT_EQ(importpreview::reviewLine(preview), importpreview::ReviewLine::Notes);
    preview.reviewNotes.clear();
    EXPECT_EQ(importpreview::reviewLine(preview), importpreview::ReviewLine::Nothing);
}

TEST(ImportPreviewReading, IssuesAndDescriptionInTheInterfaceLanguage)
{
    PipelineIssue issue;
    issue.level = QStringLiteral("warning");
    issue.msg = {QStringLiteral("укр"), QStringLiteral("eng")};
    EXPECT_FALSE(importpreview::isError(issue));
    EXPECT_EQ(importpreview::issueText(issue, true), QStringLiteral("укр"));
    EXPECT_EQ(importpreview::issueText(issue, false), QStringLiteral("eng"));
    issue.level = QStringLiteral("error");
    EXPECT_TRUE(importpreview::isError(issue));

    const PipelineDocument doc = document(R"({"id":"p","name":"P","description":"Опис","i18n":{"en":{"description":"About"}}})");
    EXPECT_EQ(importpreview::shownDescription(doc, false), QStringLiteral("About"));
    EXPECT_EQ(importpreview::shownDescription(doc, true), QStringLiteral("Опис"));
    EXPECT_EQ(importpreview::shownDescription(document(R"({"id":"p","name":"P","description":"Опис","i18n":{"en":{"description":""}}})"), false),
              QStringLiteral("Опис"));
}

} // namespace
} // namespace orvane
