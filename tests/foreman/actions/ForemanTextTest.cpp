#include "foreman/actions/ForemanText.h"
#include "foreman/actions/PlanShaping.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

Project namedProject(const char* name)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = u(name);
    p.path = u("/srv/") + p.name;
    return p;
}

SubtaskDraft planStep(const char* title, const std::optional<QUuid>& projectID = std::nullopt, const char* projectName = "site")
{
    SubtaskDraft s;
    s.title = u(title);
    s.projectID = projectID;
    s.projectName = u(projectName);
    return s;
}

TEST(ForemanText, PlacementQuestionNamesTheResourcesToChooseFrom)
{
    EXPECT_EQ(ForemanText::placementQuestion({}),
              u("This product has nothing to work in yet. Add a folder or a repository in the panel on the right and I "
                "will take it on."));
    EXPECT_EQ(ForemanText::placementQuestion({namedProject("site")}),
              u("I could not place the work for certain. This product has one resource — “site”. Confirm that is "
                "where it goes, or tell me otherwise."));
    std::vector<Project> nine;
    for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"})
        nine.push_back(namedProject(name));
    const QStringList lines = ForemanText::placementQuestion(nine).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.front(), u("Which of this product's resources should this be done in?"));
    EXPECT_EQ(lines.back(), u("• a8"));
}

TEST(ForemanText, APhraseNamesATaskByTitleOrFolder)
{
    BacklogTask task;
    task.title = u("Dark Theme");
    task.projectPath = u("/srv/Landing/");
    BacklogTask bare;
    bare.title = u("Dark Theme");
    const std::vector<std::tuple<const BacklogTask*, const char*, bool>> cases{
        {&task, "dark", true},
        {&task, "finish the dark theme today", true},
        {&task, "landing", true},
        {&task, "the landing page", true},
        {&task, "light", false},
        {&bare, "landing", false},
        {&bare, "theme", true},
    };
    for (const auto& [which, phrase, expected] : cases)
        EXPECT_EQ(ForemanText::matchesPhrase(*which, u(phrase)), expected) << phrase;
}

TEST(ForemanText, OnlyTheLastUserEntryCountsAsARepeatWithinItsWindow)
{
    auto entry = [](ConversationEntry::Kind kind, const char* text, int secondsAgo) {
        ConversationEntry e;
        e.kind = kind;
        e.text = u(text);
        e.at = kNow.addSecs(-secondsAgo);
        return e;
    };
    using K = ConversationEntry::Kind;
    const std::vector<ConversationEntry> recent{entry(K::User, "ship it", 5), entry(K::Foreman, "ok", 4),
                                                entry(K::Event, "started", 3)};
    EXPECT_TRUE(ForemanText::isRepeatOfLastUserMessage(u("ship it"), recent, 6, kNow));
    EXPECT_FALSE(ForemanText::isRepeatOfLastUserMessage(u("ship it!"), recent, 6, kNow));
    EXPECT_FALSE(ForemanText::isRepeatOfLastUserMessage(u("ship it"), {entry(K::User, "ship it", 7)}, 6, kNow));
    // An older identical message does not count once another user message followed it.
    EXPECT_FALSE(ForemanText::isRepeatOfLastUserMessage(
        u("ship it"), {entry(K::User, "ship it", 2), entry(K::User, "wait", 1)}, 6, kNow));
    EXPECT_FALSE(ForemanText::isRepeatOfLastUserMessage(u("ship it"), {entry(K::Foreman, "ship it", 1)}, 6, kNow));
}

TEST(ForemanText, OnlyStoredImagesAndFilesGiveFileNames)
{
    auto attachment = [](AttachmentKind kind, std::optional<QString> path) {
        Attachment a;
        a.kind = kind;
        a.relativePath = std::move(path);
        return a;
    };
    const std::vector<Attachment> attachments{
        attachment(AttachmentKind::Image, u("shot.png")), attachment(AttachmentKind::File, u("sub/notes.txt")),
        attachment(AttachmentKind::Audio, u("voice.m4a")), attachment(AttachmentKind::Link, std::nullopt),
        attachment(AttachmentKind::File, u("brief.pdf")),   attachment(AttachmentKind::File, std::nullopt)};
    EXPECT_EQ(ForemanText::attachmentFileNames(attachments), (QStringList{u("shot.png"), u("brief.pdf")}));
}

TEST(ForemanText, TheForemanIsAddressedInTheFirstTwelveCharacters)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"  Бригадире, що там?", true}, {"БРИГАДИР глянь", true}, {"orvane, status", true},
        {"Орване, привіт", true},       {"скажи, бригадире", false}, {"hey there orvane", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ForemanText::addressesForeman(u(text)), expected) << text;
}

TEST(ForemanText, AttachmentNoteSaysWhatWasReadOrThatNothingWas)
{
    EXPECT_EQ(ForemanText::withAttachmentsNote(u("see"), u(" text \n"), 1),
              u("see\n\n[Що на 1 вкладення, які він додав до цього повідомлення:]\n text \n"));
    const QString unread =
        u("see\n\n[Користувач додав 21 вкладень, але їх не вдалося прочитати. Не вигадуй їхній вміст — попроси "
          "переказати словами.]");
    EXPECT_EQ(ForemanText::withAttachmentsNote(u("see"), u(" \n "), 21), unread);
    EXPECT_EQ(ForemanText::withAttachmentsNote(u("see"), std::nullopt, 21), unread);
}

TEST(ForemanText, ShortTitleTakesTheFirstSentenceOrLine)
{
    const QString longLine = QString(200, QLatin1Char('x'));
    const QString words = u("word ").repeated(30);
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {u("\n\n  Add the dark theme to settings. Then ship."), u("Add the dark theme to settings")},
        {u("Fix it. Then add the dark theme"), u("Fix it. Then add the dark theme")}, // first sentence too short
        {u("— • Make the button blue: "), u("Make the button blue")},
        {u("Hello"), std::nullopt},
        {u("   "), std::nullopt},
        {longLine, longLine.left(96) + u("…")},
        {words, words.left(94) + u("…")}, // cut at the last space within 96
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ForemanText::shortTitle(text), expected) << text.toStdString();
}

TEST(PlanShaping, VariantsAreIndependentStepsOfOneProjectThatSaySo)
{
    const QUuid site = QUuid::createUuid();
    const QUuid api = QUuid::createUuid();
    std::vector<SubtaskDraft> three{planStep("Варіанта А", site), planStep("ВАРІАНТ б", site), planStep("plain", std::nullopt)};
    EXPECT_TRUE(PlanShaping::looksLikeVariants(three));
    std::vector<SubtaskDraft> dependent = three;
    dependent[2].dependsOn = {0};
    EXPECT_FALSE(PlanShaping::looksLikeVariants(dependent));
    std::vector<SubtaskDraft> twoProjects = three;
    twoProjects[2].projectID = api;
    EXPECT_FALSE(PlanShaping::looksLikeVariants(twoProjects));
    EXPECT_FALSE(PlanShaping::looksLikeVariants({planStep("variant a"), planStep("variant b"), planStep("variant c")}));
    EXPECT_FALSE(PlanShaping::looksLikeVariants({planStep("variant a", site), planStep("variant b", site)}));

    std::vector<SubtaskDraft> four{planStep("Option one", site), planStep("options two", site), planStep("x", site), planStep("y", site)};
    EXPECT_TRUE(PlanShaping::looksLikeVariants(four));
    four[1].title = u("two");
    EXPECT_FALSE(PlanShaping::looksLikeVariants(four));

    EXPECT_EQ(PlanShaping::proposalText(three), u("create 3 INDEPENDENT variants — I will show them all in the gallery "
                                                  "and filter nothing out in advance:\n"
                                                  "  1. Варіанта А\n  2. ВАРІАНТ б\n  3. plain\n\n"
                                                  "The variants run independently. When they are ready, open the "
                                                  "gallery and go through each one."));
    EXPECT_EQ(PlanShaping::summaryTitle(three, true, u("whatever")), u("3 варіантів · site"));
}

TEST(PlanShaping, AJobTextGroupsItsStepsByResource)
{
    const QUuid site = QUuid::createUuid();
    const QUuid api = QUuid::createUuid();
    EXPECT_EQ(PlanShaping::proposalText({planStep("Add login", site)}), u("create and start “Add login” in site"));

    const std::vector<SubtaskDraft> across{planStep("Endpoint", api, "api"), planStep("Form", site, "site"),
                                           planStep("Tests", api, "api"), planStep("Loose", std::nullopt, "none")};
    EXPECT_EQ(PlanShaping::projectGroups(across),
              (std::vector<std::pair<QString, int>>{{u("api"), 2}, {u("site"), 1}}));
    EXPECT_EQ(PlanShaping::proposalText(across),
              u("take this as ONE job across 2 resources — one report at the end:\n"
                "  • api: Endpoint → Tests\n  • site: Form\n\n"
                "Resources run in parallel, the steps inside each run in order. One report for all of it at the end."));

    const std::vector<SubtaskDraft> unplaced{planStep("First", std::nullopt, "docs"), planStep("Second", std::nullopt, "docs")};
    EXPECT_EQ(PlanShaping::proposalText(unplaced),
              u("take this as ONE job in docs — 2 steps in order, one report at the end:\n"
                "  1. First\n  2. Second\n\nAt the end: one result for the whole job, not 2 separate reports."));
}

TEST(PlanShaping, SummaryTitleFallsBackToTheJoinedStepTitles)
{
    const std::vector<SubtaskDraft> steps{planStep("Endpoint"), planStep("Form")};
    EXPECT_EQ(PlanShaping::summaryTitle({planStep("Only")}, false, u("Build the whole login flow")), u("Only"));
    EXPECT_EQ(PlanShaping::summaryTitle(steps, false, u("Build the whole login flow")), u("Build the whole login flow"));
    EXPECT_EQ(PlanShaping::summaryTitle(steps, false, u("Login")), u("Endpoint → Form"));
    const std::vector<SubtaskDraft> wordy{planStep(QString(100, QLatin1Char('a')).toUtf8().constData()),
                                          planStep(QString(100, QLatin1Char('b')).toUtf8().constData())};
    EXPECT_EQ(PlanShaping::summaryTitle(wordy, false, u("")).size(), 140);
}

TEST(PlanShaping, VariantSlugsAreBranchSafe)
{
    const std::vector<std::tuple<int, const char*, const char*>> cases{
        {1, "Dark  Theme -- v2!", "variant/1-dark-theme-v2"},
        {2, "Темна тема", "variant/2"},
        {3, "--Leading", "variant/3-leading"},
        {4, "abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "variant/4-abcdefghijklmnopqrstuvwxyzab"},
        {5, "abcdefghijklmnopqrstuvwxyza bc", "variant/5-abcdefghijklmnopqrstuvwxyza"},
        {6, "Café", "variant/6-caf"},
    };
    for (const auto& [number, title, expected] : cases)
        EXPECT_EQ(PlanShaping::variantSlug(number, u(title)), u(expected)) << title;
}

} // namespace
} // namespace orvane::test
