#include "model/work/BacklogTask.h"
#include "model/work/TaskEnums.h"
#include "model/work/TaskHold.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvane;

namespace {

using test::parsed;

const QString kTaskId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
using test::kNow;

// A task object with the id and the given extra members.
QJsonObject taskWith(const char* members)
{
    QByteArray text = "{\"id\":\"" + kTaskId.toLatin1() + "\"";
    if (*members)
        text += QByteArray(",") + members;
    text += "}";
    return parsed(text).toObject();
}

BacklogTask decoded(const char* members)
{
    auto t = BacklogTask::fromJson(taskWith(members), kNow);
    EXPECT_TRUE(t.has_value()) << members << " " << (t ? "" : t.error().text().toStdString());
    return t.value_or(BacklogTask{});
}

TaskHold hold(const char* kind, const char* path)
{
    return {QString::fromUtf8(kind), QStringLiteral("Site"), QString::fromUtf8(path), QStringLiteral("what"),
            QStringLiteral("plan")};
}

// Every field set to a value other than its default.
BacklogTask fullTask()
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = QStringLiteral("Fix the login");
    t.detail = QStringLiteral("Details");
    t.projectID = QUuid::createUuid();
    t.projectPath = QStringLiteral("/home/me/app");
    t.type = TaskType::Bug;
    t.priority = Priority::P0;
    t.state = TaskState::Executing;
    t.createdAt = kNow;
    t.updatedAt = kNow.addSecs(60);
    t.queueDirName = QStringLiteral("10-fix");
    t.dispatchedAt = kNow.addSecs(120);
    t.lastOutcome = QStringLiteral("succeeded_changes");
    t.reviewFeedback = {QStringLiteral("one"), QStringLiteral("two")};
    t.fromCaptureID = QUuid::createUuid();
    t.attachments = {Attachment{QUuid::createUuid(), AttachmentKind::Link, QStringLiteral("Docs"), std::nullopt,
                                QStringLiteral("https://example.org/a/b"), std::nullopt}};
    t.boundBranch = QStringLiteral("work/fix");
    t.boundBaseSHA = QStringLiteral("abc123");
    t.boundBaseBranch = QStringLiteral("main");
    t.boundSessionID = QStringLiteral("s1");
    t.boundDispatchID = QStringLiteral("d1");
    t.boundReportKey = QStringLiteral("k1");
    t.boundRunID = QStringLiteral("r1");
    t.finalizingSince = kNow.addSecs(180);
    t.dependsOn = {QUuid::createUuid(), QUuid::createUuid()};
    t.externalBlocker = QStringLiteral("waiting for keys");
    t.autoResume = true;
    t.requestedBranch = QStringLiteral("feature/x");
    t.askedVerbatim = QStringLiteral("1. do it");
    t.holds = {hold("folderMissing", "/a")};
    t.worktree = QStringLiteral("/copies/a");
    t.retiredWorktrees = {QStringLiteral("/copies/old")};
    t.wantsReport = false;
    t.runMode = RunMode::Remediation;
    t.writePaths = {QStringLiteral("src/")};
    t.nonGoals = {QStringLiteral("no refactor")};
    t.acceptance = {QStringLiteral("logs in")};
    t.surfaceUserFacingCopy = true;
    t.surfaceVisual = true;
    t.surfaceBehavior = true;
    t.verificationProfile = VerificationProfile::BuildOnly;
    t.planSteps = {QStringLiteral("a"), QStringLiteral("b")};
    t.productID = QUuid::createUuid();
    t.chatID = QUuid::createUuid();
    return t;
}

} // namespace

// ---- enumerations ----------------------------------------------------------------------

TEST(TaskEnums, ParsesRawValuesExactly)
{
    EXPECT_EQ(enumFromRaw<TaskState>(u"needsClarification"), TaskState::NeedsClarification);
    EXPECT_EQ(enumFromRaw<TaskState>(u"ready"), TaskState::Ready);
    for (const char16_t* wrong : {u"Ready", u"READY", u"Waiting for review", u"needs_clarification", u""})
        EXPECT_FALSE(enumFromRaw<TaskState>(QStringView(wrong))) << QString::fromUtf16(wrong).toStdString();

    EXPECT_EQ(enumFromRaw<VerificationProfile>(u"local_visual"), VerificationProfile::LocalVisual);
    EXPECT_EQ(enumFromRaw<VerificationProfile>(u"build_only"), VerificationProfile::BuildOnly);
    EXPECT_FALSE(enumFromRaw<VerificationProfile>(u"localVisual"));
    EXPECT_FALSE(enumFromRaw<VerificationProfile>(u"buildOnly"));
    EXPECT_EQ(enumRaw(VerificationProfile::LocalVisual), QStringLiteral("local_visual"));
    EXPECT_EQ(enumFromRaw<TaskType>(u"idea"), TaskType::Idea);
    EXPECT_FALSE(enumFromRaw<TaskType>(u"Idea"));
    EXPECT_EQ(enumFromRaw<RunMode>(u"broad"), RunMode::Broad);

    // Every case round-trips through its raw value.
    for (TaskState s : allCases<TaskState>())
        EXPECT_EQ(enumFromRaw<TaskState>(enumRaw(s)), s);
    EXPECT_EQ(allCases<TaskState>().size(), 13u);
    EXPECT_EQ(allCases<TaskState>().back(), TaskState::Closed);
    EXPECT_EQ(allCases<TaskType>().size(), 8u);
}

TEST(TaskEnums, StateLabels)
{
    EXPECT_STREQ(englishLabel(TaskState::NeedsClarification), "Needs clarification");
    EXPECT_STREQ(englishLabel(TaskState::Review), "Waiting for review");
    EXPECT_STREQ(englishLabel(TaskState::Closed), "Closed");
    EXPECT_EQ(localizedLabel(TaskState::Review), QStringLiteral("Waiting for review"));
}

TEST(TaskEnums, PriorityIsAnIntegerFromZeroToThree)
{
    EXPECT_EQ(json::decode<Priority>(QJsonValue(0)), Priority::P0);
    EXPECT_EQ(json::decode<Priority>(QJsonValue(3)), Priority::P3);
    EXPECT_EQ(json::decode<Priority>(QJsonValue(2.0)), Priority::P2);
    for (const QJsonValue& wrong : {QJsonValue(4), QJsonValue(-1), QJsonValue(1.5), QJsonValue(QStringLiteral("p0")),
                                    QJsonValue(QStringLiteral("1")), QJsonValue(true)})
        EXPECT_FALSE(json::decode<Priority>(wrong)) << wrong.toVariant().toString().toStdString();
    EXPECT_EQ(json::encode(Priority::P1), QJsonValue(1));

    EXPECT_LT(Priority::P0, Priority::P3);
    EXPECT_GE(Priority::P2, Priority::P1);
    std::vector<Priority> sorted{Priority::P3, Priority::P0, Priority::P2, Priority::P1};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, std::vector<Priority>(kAllPriorities.begin(), kAllPriorities.end()));
}

// ---- holds -----------------------------------------------------------------------------

TEST(TaskHold, ReadsAllFiveTextsStrictly)
{
    const TaskHold h = hold("missingTool", "");
    EXPECT_EQ(TaskHold::fromJson(h.toJson()).value(), h);
    EXPECT_EQ(h.identity(), QStringLiteral("missingTool|"));

    for (const char* text : {R"({"kind":"a","resource":"b","path":"c","what":"d"})",
                             R"({"kind":"a","resource":"b","path":null,"what":"d","plan":"e"})",
                             R"({"kind":"a","resource":"b","path":1,"what":"d","plan":"e"})", R"("kind")"})
        EXPECT_FALSE(TaskHold::fromJson(parsed(text))) << text;

    TaskHold other = h;
    other.what = QStringLiteral("another check");
    EXPECT_EQ(other.identity(), h.identity());
    EXPECT_NE(other, h);
}

// ---- decoding and encoding -------------------------------------------------------------

TEST(BacklogTask, IdAloneDecodesWithDefaults)
{
    const BacklogTask t = decoded("");
    EXPECT_EQ(json::uuidText(t.id), kTaskId);
    EXPECT_TRUE(t.title.isEmpty());
    EXPECT_TRUE(t.detail.isEmpty());
    EXPECT_EQ(t.type, TaskType::Feature);
    EXPECT_EQ(t.priority, Priority::P2);
    EXPECT_EQ(t.state, TaskState::Ready);
    EXPECT_EQ(t.createdAt, kNow);
    EXPECT_EQ(t.updatedAt, kNow);
    EXPECT_TRUE(t.wantsReport);
    EXPECT_FALSE(t.autoResume || t.surfaceVisual || t.surfaceBehavior || t.surfaceUserFacingCopy);
    EXPECT_TRUE(t.holds.empty() && t.attachments.empty() && t.dependsOn.empty() && t.planSteps.empty());
    EXPECT_FALSE(t.projectPath || t.chatID || t.externalBlocker || t.runMode || t.verificationProfile);

    // Written back with every non-optional key filled in and no optional one.
    QStringList keys = t.toJson().keys();
    QStringList expected{"id", "title", "detail", "type", "priority", "state", "createdAt", "updatedAt",
                         "reviewFeedback", "attachments", "dependsOn", "autoResume", "holds", "retiredWorktrees",
                         "wantsReport", "writePaths", "nonGoals", "acceptance", "surfaceUserFacingCopy",
                         "surfaceVisual", "surfaceBehavior", "planSteps"};
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(t.toJson().value(QStringLiteral("priority")), QJsonValue(2));
    EXPECT_EQ(t.toJson().value(QStringLiteral("createdAt")), QJsonValue(QStringLiteral("2025-03-01T10:00:00Z")));

    // Timestamps default independently of each other.
    const BacklogTask onlyCreated = decoded(R"("createdAt":"2024-01-01T00:00:00Z")");
    EXPECT_EQ(onlyCreated.createdAt.toSecsSinceEpoch(), 1704067200);
    EXPECT_EQ(onlyCreated.updatedAt, kNow);
}

TEST(BacklogTask, NullReadsAsAbsent)
{
    const BacklogTask t = decoded(R"("priority":null,"wantsReport":null,"title":null,"projectPath":null,"holds":null)");
    EXPECT_EQ(t.priority, Priority::P2);
    EXPECT_TRUE(t.wantsReport);
    EXPECT_FALSE(t.projectPath);
    EXPECT_TRUE(t.unread.isEmpty());
}

TEST(BacklogTask, StrictKeysFailTheWholeTask)
{
    const char* cases[] = {
        R"("priority":"p1")",
        R"("priority":"1")",
        R"("priority":4)",
        R"("priority":1.5)",
        R"("state":"Ready")",
        R"("state":"paused")",
        R"("type":"epic")",
        R"("title":5)",
        R"("projectPath":["a"])",
        R"("createdAt":"2025-03-01T10:00:00.250Z")",
        R"("dispatchedAt":1740823200)",
        R"("dependsOn":["0F8FAD5B-D9CB-469F-A165-70867728950E","nope"])",
        R"("attachments":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","kind":"movie","filename":"a"}])",
        R"("reviewFeedback":"fix it")",
        R"("wantsReport":"yes")",
        R"("verificationProfile":"localVisual")",
        R"("projectID":"{0F8FAD5B-D9CB-469F-A165-70867728950E}")",
    };
    for (const char* members : cases)
        EXPECT_FALSE(BacklogTask::fromJson(taskWith(members), kNow)) << members;

    EXPECT_FALSE(BacklogTask::fromJson(parsed(R"({"title":"no id"})"), kNow));
    EXPECT_FALSE(BacklogTask::fromJson(parsed(R"({"id":"not-a-uuid"})"), kNow));
    EXPECT_FALSE(BacklogTask::fromJson(parsed(R"(["id"])"), kNow));
    // UUIDs are read in either case.
    EXPECT_TRUE(BacklogTask::fromJson(parsed(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e"})"), kNow));
}

TEST(BacklogTask, LenientKeysFallBackAndKeepTheirRawValue)
{
    struct Case {
        const char* members;
        const char* key;
    } cases[] = {
        {R"("holds":"text")", "holds"},
        {R"("holds":[{"kind":"a","resource":"b","path":"c","what":"d","plan":"e"},{"kind":1}])", "holds"},
        {R"("requestedBranch":7)", "requestedBranch"},
        {R"("retiredWorktrees":["/a",2])", "retiredWorktrees"},
        {R"("chatID":"not-a-uuid")", "chatID"},
        {R"("askedVerbatim":{"a":1})", "askedVerbatim"},
    };
    for (const auto& c : cases) {
        const QJsonObject source = taskWith(c.members);
        const BacklogTask t = decoded(c.members);
        EXPECT_FALSE(t.requestedBranch || t.chatID || t.askedVerbatim) << c.members;
        // The unreadable value is written back unchanged.
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(t.toJson().value(key), source.value(key)) << c.members;
    }
}

TEST(BacklogTask, AKeptValueGivesWayToANewOne)
{
    BacklogTask t = decoded(R"("holds":[{"kind":1}],"chatID":5)");
    EXPECT_TRUE(t.holds.empty());
    EXPECT_NE(t, decoded("")) << "a task that writes other values is another task";
    t.holds = {hold("folderMissing", "/a")};
    t.chatID = QUuid::fromString(kTaskId);
    const QJsonObject o = t.toJson();
    EXPECT_EQ(BacklogTask::fromJson(o, kNow).value().holds, t.holds);
    EXPECT_EQ(o.value(QStringLiteral("chatID")), QJsonValue(kTaskId));
}

TEST(BacklogTask, AChangedListKeepsItsUnreadableElementsInPlace)
{
    // An old worktree next to a value this version cannot read: retiring the current
    // worktree must not orphan the old one, nor drop what could not be read.
    BacklogTask t = decoded(R"("retiredWorktrees":["/old/tree",5],)"
                            R"("holds":[{"kind":1},{"kind":"a","resource":"b","path":"c","what":"d","plan":"e"}])");
    EXPECT_EQ(t.retiredWorktrees, std::vector<QString>{QStringLiteral("/old/tree")});
    ASSERT_EQ(t.holds.size(), 1u);

    t.retiredWorktrees.push_back(QStringLiteral("/new/tree"));
    t.holds[0].plan = QStringLiteral("other");
    const QJsonObject o = t.toJson();
    EXPECT_EQ(o.value(QStringLiteral("retiredWorktrees")), parsed(R"(["/old/tree",5,"/new/tree"])"));
    const QJsonArray holds = o.value(QStringLiteral("holds")).toArray();
    ASSERT_EQ(holds.size(), 2);
    EXPECT_EQ(holds.at(0), parsed(R"({"kind":1})"));
    EXPECT_EQ(holds.at(1).toObject().value(QStringLiteral("plan")), QJsonValue(QStringLiteral("other")));

    // Read again, the task holds both worktrees.
    EXPECT_EQ(BacklogTask::fromJson(o, kNow)->retiredWorktrees,
              (std::vector<QString>{QStringLiteral("/old/tree"), QStringLiteral("/new/tree")}));
}

TEST(BacklogTask, FullTaskRoundTripsByteForByte)
{
    const BacklogTask t = fullTask();
    const QJsonObject o = t.toJson();
    const auto back = BacklogTask::fromJson(o, kNow);
    ASSERT_TRUE(back.has_value()) << back.error().text().toStdString();
    EXPECT_EQ(*back, t);
    EXPECT_EQ(json::write(back->toJson()).value(), json::write(o).value());
    EXPECT_EQ(o.value(QStringLiteral("verificationProfile")), QJsonValue(QStringLiteral("build_only")));
    EXPECT_EQ(o.value(QStringLiteral("id")), QJsonValue(json::uuidText(t.id)));

    // Fractions of a second do not survive the file.
    BacklogTask withMs = t;
    withMs.updatedAt = kNow.addMSecs(250);
    EXPECT_EQ(BacklogTask::fromJson(withMs.toJson(), kNow)->updatedAt, kNow);
}

TEST(BacklogTask, EqualityCoversEveryField)
{
    const BacklogTask base = fullTask();
    std::vector<std::function<void(BacklogTask&)>> changes{
        [](BacklogTask& t) { t.title += QLatin1Char('!'); },
        [](BacklogTask& t) { t.priority = Priority::P1; },
        [](BacklogTask& t) { t.externalBlocker.reset(); },
        [](BacklogTask& t) { t.reviewFeedback.pop_back(); },
        [](BacklogTask& t) { std::swap(t.dependsOn[0], t.dependsOn[1]); },
        [](BacklogTask& t) { t.holds[0].plan = QStringLiteral("other"); },
        [](BacklogTask& t) { t.attachments[0].durationSeconds = 1.0; },
        [](BacklogTask& t) { t.chatID.reset(); },
        [](BacklogTask& t) { t.surfaceBehavior = false; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        BacklogTask changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
}

// ---- rules -----------------------------------------------------------------------------

TEST(BacklogTask, DispatchableStates)
{
    BacklogTask t = decoded(R"("projectPath":"/p")");
    for (TaskState s : allCases<TaskState>()) {
        t.state = s;
        const bool expected = s == TaskState::NeedsClarification || s == TaskState::Ready || s == TaskState::Blocked
            || s == TaskState::Failed;
        EXPECT_EQ(t.isDispatchable(), expected) << enumRaw(s).toStdString();

        BacklogTask idea = t;
        idea.type = TaskType::Idea;
        EXPECT_FALSE(idea.isDispatchable()) << enumRaw(s).toStdString();
    }
    t.state = TaskState::Ready;
    BacklogTask blocked = t;
    blocked.externalBlocker = QString(); // empty text still blocks
    EXPECT_FALSE(blocked.isDispatchable());
    BacklogTask noPath = t;
    noPath.projectPath.reset();
    EXPECT_FALSE(noPath.isDispatchable());
}

TEST(BacklogTask, OutcomeAndReviewKind)
{
    struct Case {
        std::optional<const char*> outcome;
        bool without;
    } outcomes[] = {
        {std::nullopt, false},
        {"succeeded_no_change", true},
        {"succeeded_research", true},
        {"succeeded_changes", false},
        {"Succeeded_no_change", false},
        {"succeeded_no_change ", false},
    };
    for (const auto& c : outcomes) {
        BacklogTask t = decoded("");
        if (c.outcome)
            t.lastOutcome = QString::fromLatin1(*c.outcome);
        EXPECT_EQ(t.endedWithoutChanges(), c.without) << c.outcome.value_or("none");
        EXPECT_EQ(t.reviewKind(), c.without ? TaskReviewKind::NoChanges : TaskReviewKind::Changes);
    }

    BacklogTask design = decoded(R"("type":"design","lastOutcome":"succeeded_no_change")");
    EXPECT_EQ(design.reviewKind(), TaskReviewKind::Visual);
    EXPECT_EQ(decoded(R"("surfaceVisual":true,"lastOutcome":"succeeded_research")").reviewKind(),
              TaskReviewKind::Visual);
    EXPECT_EQ(decoded(R"("verificationProfile":"local_visual")").reviewKind(), TaskReviewKind::Visual);
    EXPECT_EQ(decoded(R"("verificationProfile":"full")").reviewKind(), TaskReviewKind::Changes);
}

// ---- brief and attachments -------------------------------------------------------------

TEST(BacklogTask, BriefLeavesOutEmptyBlocks)
{
    const QString folder = test::makeTempDir(QStringLiteral("attachments"));
    BacklogTask t = decoded(R"("title":"Title")");
    EXPECT_EQ(t.briefText(folder), QStringLiteral("Title"));

    t.detail = QStringLiteral(" \n\t \n");
    EXPECT_EQ(t.briefText(folder), QStringLiteral("Title"));

    t.title.clear();
    t.detail = QStringLiteral("  Do it.\n");
    EXPECT_EQ(t.briefText(folder), QStringLiteral("\nDo it."));

    // An attachment with neither a stored file nor a link adds nothing, not even the head.
    t.attachments = {Attachment{QUuid::createUuid(), AttachmentKind::File, QStringLiteral("x"), {}, {}, {}}};
    t.askedVerbatim = QStringLiteral("   ");
    EXPECT_EQ(t.briefText(folder), QStringLiteral("\nDo it."));
}

TEST(BacklogTask, FullBriefIsExact)
{
    const QString folder = test::makeTempDir(QStringLiteral("state")) + QStringLiteral("/attachments");
    BacklogTask t = decoded(R"("title":"Title","detail":"Detail")");
    t.askedVerbatim = QStringLiteral("\n1. first\n2. second\n");
    t.attachments = {
        Attachment{QUuid::createUuid(), AttachmentKind::Image, QStringLiteral("shot.png"),
                   QStringLiteral("AB.png"), {}, {}},
        Attachment{QUuid::createUuid(), AttachmentKind::Link, QStringLiteral("Guide"), {},
                   QStringLiteral("https://example.org/x"), {}},
    };
    t.reviewFeedback = {QStringLiteral("Fix A"), QStringLiteral("  Fix B")};

    const QString expected = QStringLiteral(
        "Title\nDetail\n"
        "\n--- ЩО ПРОСИВ ДИРЕКТОР, ЙОГО СЛОВАМИ І ЙОГО НУМЕРАЦІЄЮ ---\n"
        "Це першоджерело. План вище — наш спосіб це зробити, але звітуй саме за цими пунктами і\n"
        "саме цими номерами: по кожному скажи, закрито / частково / не закрито / заблоковано, і\n"
        "дай доказ саме там. Нічого з цього списку не має зникнути у звіті.\n"
        "1. first\n2. second"
        "\n--- кінець списку користувача ---\n"
        "\nВкладення (відкрий за абсолютними шляхами — це контекст задачі):\n"
        "- shot.png: %1/AB.png\n"
        "- Guide: https://example.org/x\n"
        "\nЗауваження від рев'ю (виправ повністю):\n"
        "1. Fix A\n"
        "2.   Fix B").arg(folder);
    EXPECT_EQ(t.briefText(folder), expected);
    // The attachments folder is made when a stored file is listed.
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(BacklogTask, AttachmentPathsStayInsideTheFolder)
{
    const QString root = test::makeTempDir(QStringLiteral("state"));
    const QString folder = root + QStringLiteral("/attachments");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    test::writeFile(root + QStringLiteral("/secret.txt"), "secret");
    test::writeFile(folder + QStringLiteral("/sub/kept.png"), "png");
    QFile::link(root + QStringLiteral("/secret.txt"), folder + QStringLiteral("/leak.txt"));
    QFile::link(root, folder + QStringLiteral("/up"));
    QFile::link(folder + QStringLiteral("/sub/kept.png"), folder + QStringLiteral("/alias.png"));
    QFile::link(root + QStringLiteral("/gone"), folder + QStringLiteral("/dangling"));

    struct Case {
        const char* relative;
        std::optional<const char*> location; // relative to the folder; none when skipped
    } cases[] = {
        {"sub/kept.png", "sub/kept.png"},
        {"new.png", "new.png"},                // not there (yet): still inside
        {"sub/../new.png", "new.png"},
        {"alias.png", "alias.png"},            // a link that stays inside
        {"../secret.txt", std::nullopt},
        {"sub/../../secret.txt", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"leak.txt", std::nullopt},            // a link that leads out
        {"up/secret.txt", std::nullopt},       // through a linked folder
        {"up/missing.txt", std::nullopt},
        {"dangling", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases) {
        BacklogTask t = decoded("");
        t.attachments = {Attachment{QUuid::createUuid(), AttachmentKind::File, QStringLiteral("name"),
                                    QString::fromUtf8(c.relative), {}, {}}};
        const auto paths = t.attachmentPaths(folder);
        if (c.location) {
            ASSERT_EQ(paths.size(), 1u) << c.relative;
            EXPECT_EQ(paths[0].location, folder + QLatin1Char('/') + QString::fromUtf8(*c.location)) << c.relative;
            EXPECT_EQ(paths[0].name, QStringLiteral("name"));
        } else {
            EXPECT_TRUE(paths.empty()) << c.relative;
        }
    }
}
