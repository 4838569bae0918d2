/*
 * Exercises the door through which an agent in a chat creates, lists and updates automations, from
 * a JSON request to a JSON reply. Requests run against a real automation store in a temporary
 * folder, while the folder lookup, notes, toasts and clock come from a fake that records what it
 * is told. Success is checked in the reply, in the stored automation and in the messages; a
 * refusal must leave all of these untouched. Work that reads outside the product's folders or uses
 * tools is stored switched off, and the toast's second button turns it on. The parser for schedule
 * words and the naming of tool servers are tested on their own at the end.
 */
#include "automations/requests/AutomationChanges.h"
#include "automations/requests/AutomationCreation.h"
#include "automations/requests/AutomationWhen.h"
#include "persistence/AutomationStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace orvane::test {
namespace {

// Stands in for what surrounds the door. Only the store is real; the rest returns the public
// fields that a test sets or appends to the lists that a test reads.
class FakeCreationNeighbours final : public AutomationCreationNeighbours {
public:
    // The writes go through a manual scheduler and the store's clock is fixed at kNow, so the
    // times it records can be compared exactly.
    explicit FakeCreationNeighbours(const QString& stateDir)
        : writer(std::make_unique<ManualScheduler>())
        , store(stateDir, AutomationStore::Options{&writer, [] { return kNow; }})
    {
    }
    AutomationStore& automations() override { return store; }
    // Ignores the product and the chat and returns the field. With the field empty, the door finds
    // no folder to work in and refuses.
    std::optional<Project> resolveChatFolder(const Product&, const QUuid&) override { return folder; }
    void noteInChat(const QString& text, const QUuid& productID, const QUuid& chatID) override
    {
        notes.push_back({text, productID, chatID});
    }
    void postToast(ToastMessage toast) override { toasts.push_back(std::move(toast)); }
    void openAutomation(const QUuid& id) override { opened.push_back(id); }
    QString homeFolder() const override { return home; }
    // Read from the system on each call, so the test has to compare with the system's zone and not
    // with a fixed name.
    QString timeZoneID() const override { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); }
    QDateTime now() const override { return kNow; }
    QString triggerText(const AutomationTrigger& trigger) const override { return doorTriggerText(trigger); }
    QStringList productFolders(const Product&) const override { return productFolderList; }

    struct Note {
        QString text;
        QUuid productID;
        QUuid chatID;
    };
    // Has to be declared before the store, which is built with a pointer to it: members are
    // initialised in the order of declaration and destroyed in reverse.
    CoalescedWrites writer;
    AutomationStore store;
    std::optional<Project> folder;
    QString home;
    // Empty unless a test fills it, and then a folder under the home folder counts as outside the
    // product.
    QStringList productFolderList;
    std::vector<Note> notes;
    std::vector<ToastMessage> toasts;
    std::vector<QUuid> opened;
};

class AutomationCreationTest : public ::testing::Test {
protected:
    // Builds a folder tree with one project that has git, one that has none, and a home folder
    // with a folder and a plain file in it. Tests start in the git project and switch by replacing
    // the fake's folder.
    void SetUp() override
    {
        root = makeTempDir(u("automation-create"));
        QDir(root).mkpath(u("state"));
        // An empty .git directory is enough for the door to treat repo, and the folders below it,
        // as having git.
        QDir(root).mkpath(u("repo/.git"));
        QDir(root).mkpath(u("repo/sub"));
        QDir(root).mkpath(u("plain"));
        QDir(root).mkpath(u("home/Notes"));
        writeFile(root + u("/home/file.txt"), "x");
        neighbours = std::make_unique<FakeCreationNeighbours>(root + u("/state"));
        neighbours->home = root + u("/home");
        neighbours->folder = project(u("repo"));
        chat.id = QUuid::createUuid();
        chat.productID = QUuid::createUuid();
        product.id = chat.productID;
        product.name = u("Shop");
    }

    // The path is sub under the temporary root and need not exist. Each call gives a new id, and
    // the name equals sub, which is what refusals quote.
    Project project(const QString& sub) const
    {
        Project p;
        p.id = QUuid::createUuid();
        p.name = sub;
        p.path = root + u("/") + sub;
        return p;
    }

    // Starts from a request that would be accepted and lays the test's fields over it, so each
    // case states only what differs.
    static QJsonObject request(const QJsonObject& extra)
    {
        QJsonObject r{{u("op"), u("create")},      {u("project"), u("/x")},
                      {u("name"), u("Nightly")}, {u("brief"), u("Run the tests.")},
                      {u("when"), u("daily 9:05")}};
        // insert() replaces a key that is already there. A null value stays in the request as
        // null, which is how a case can offer a "when" that is no text.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }

    // Takes the chat and the product as they stand at the call, so a test can change them between
    // two requests.
    QJsonObject create(const QJsonObject& extra = {}) { return AutomationCreation::create(request(extra), chat, product, *neighbours); }

    QString root;
    std::unique_ptr<FakeCreationNeighbours> neighbours;
    Chat chat;
    Product product;
};

TEST_F(AutomationCreationTest, MakesAScheduledBranchAutomation)
{
    // The name is padded to show that it is trimmed, and the two flags differ from what the door
    // assumes when they are missing.
    const QJsonObject reply = create({{u("name"), u("  Nightly  ")}, {u("report"), false}, {u("confirmFirst"), true}});
    ASSERT_TRUE(reply.value(u("ok")).toBool()) << QJsonDocument(reply).toJson().toStdString();
    ASSERT_EQ(neighbours->store.automations().size(), 1u);
    const Automation& a = neighbours->store.automations().front();
    // The reply carries the id in upper case without braces: 32 hex digits and 4 hyphens, 36
    // characters.
    EXPECT_EQ(reply.value(u("id")).toString(), a.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(reply.value(u("id")).toString().size(), 36);
    EXPECT_EQ(reply.value(u("name")).toString(), u("Nightly"));
    EXPECT_EQ(reply.value(u("folder")).toString(), u("repo"));
    EXPECT_EQ(reply.value(u("mode")).toString(), u("branch"));
    EXPECT_EQ(reply.value(u("when")).toString(), u("Every day at 09:05"));
    EXPECT_EQ(a.productID, product.id);
    EXPECT_EQ(a.projectID, neighbours->folder->id);
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.createdAt, kNow);
    EXPECT_EQ(a.updatedAt, kNow);
    EXPECT_EQ(a.evaluatedThrough, kNow);
    EXPECT_EQ(a.toJson().value(u("name")).toString(), u("Nightly"));
    EXPECT_EQ(a.toJson().value(u("brief")).toString(), u("Run the tests."));
    EXPECT_EQ(a.toJson().value(u("briefRevision")).toInt(), 1);
    EXPECT_EQ(a.toJson().value(u("workMode")).toString(), u("branch"));
    EXPECT_TRUE(a.toJson().value(u("confirmFirst")).toBool());
    // Compared as a JSON value because toBool() would also give false for a missing key, and the
    // refusal of a report has to be written out.
    EXPECT_EQ(a.toJson().value(u("writesReport")), QJsonValue(false));
    EXPECT_FALSE(a.toJson().contains(u("readFolders")));
    EXPECT_FALSE(a.toJson().contains(u("allowedTools")));
    // The schedule's fields sit two levels down, under "schedule" and then "_0". A missing level
    // reads as an empty object, so a wrong shape shows up in the checks on the fields below.
    const QJsonObject schedule = a.toJson().value(u("trigger")).toObject().value(u("schedule")).toObject().value(u("_0")).toObject();
    EXPECT_EQ(schedule.value(u("cadence")).toObject(), (QJsonObject{{u("daily"), QJsonObject()}}));
    EXPECT_EQ(schedule.value(u("hour")).toInt(), 9);
    EXPECT_EQ(schedule.value(u("minute")).toInt(), 5);
    EXPECT_EQ(schedule.value(u("timeZoneID")).toString(), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    EXPECT_FALSE(schedule.value(u("waitUntilAway")).toBool());

    // One creation gives one note in the chat and one toast, and the toast's title repeats the
    // note's text.
    ASSERT_EQ(neighbours->notes.size(), 1u);
    EXPECT_EQ(neighbours->notes[0].text, u("Automation “Nightly” made: Every day at 09:05."));
    EXPECT_EQ(neighbours->notes[0].chatID, chat.id);
    ASSERT_EQ(neighbours->toasts.size(), 1u);
    const ToastMessage& toast = neighbours->toasts[0];
    EXPECT_EQ(toast.kind, ToastMessage::Kind::Success);
    EXPECT_EQ(toast.title, neighbours->notes[0].text);
    EXPECT_EQ(toast.key, u("automation-made-") + reply.value(u("id")).toString());
    EXPECT_TRUE(toast.text.endsWith(u("a new chat in a copy of the folder.")));
    ASSERT_EQ(toast.actions.size(), 2);
    EXPECT_EQ(toast.actions[0].title, u("Open"));
    EXPECT_TRUE(toast.actions[0].primary);
    // The buttons are run as the interface would run them: the first opens this automation and the
    // second switches it off in the store.
    toast.actions[0].perform();
    EXPECT_EQ(neighbours->opened, std::vector<QUuid>{a.id});
    EXPECT_EQ(toast.actions[1].title, u("Turn off"));
    EXPECT_FALSE(toast.actions[1].primary);
    toast.actions[1].perform();
    EXPECT_FALSE(neighbours->store.automation(a.id)->enabled);
}

TEST_F(AutomationCreationTest, MakesAJobWithItsFoldersAndTools)
{
    // This folder has no git, which a job does not need.
    neighbours->folder = project(u("plain"));
    const QJsonObject reply = create({{u("mode"), u("job")},
                                      {u("when"), u("manual")},
                                      {u("reads"), QJsonArray{u("~/Notes"), u("~/Notes")}},
                                      {u("tools"), QJsonArray{u("files"), u("files"), u(" Web Search "), u("ü")}},
                                      {u("report"), u("yes")}});
    ASSERT_TRUE(reply.value(u("ok")).toBool()) << QJsonDocument(reply).toJson().toStdString();
    EXPECT_EQ(reply.value(u("mode")).toString(), u("job"));
    EXPECT_EQ(reply.value(u("when")).toString(), u("Only when you start it"));
    const Automation& a = neighbours->store.automations().front();
    EXPECT_EQ(a.toJson().value(u("workMode")).toString(), u("job"));
    EXPECT_EQ(a.toJson().value(u("trigger")).toObject(), (QJsonObject{{u("manual"), QJsonObject()}}));
    const QString notes = root + u("/home/Notes");
    // "~" stands for the home folder given by the fake. A folder named twice is kept twice, unlike
    // a tool.
    EXPECT_EQ(a.toJson().value(u("readFolders")).toArray(), (QJsonArray{notes, notes}));
    // Of the four tools given, the repeated "files" is merged, " Web Search " is trimmed and its
    // blank becomes "_", and "ü" yields no usable name and is dropped. The rest is sorted by
    // character code, which puts the capital W first.
    EXPECT_EQ(a.toJson().value(u("allowedTools")).toArray(), (QJsonArray{u("Web_Search"), u("files")}));
    // "yes" is text and not a boolean, so it counts as not given and no key is written.
    EXPECT_FALSE(a.toJson().contains(u("writesReport")));
    EXPECT_FALSE(a.toJson().value(u("confirmFirst")).toBool());
    // It reads beyond the product and uses tools: off until the user turns it on.
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(a.pausedReason, AutomationCreation::approvalReason());
    EXPECT_TRUE(reply.value(u("waitsForApproval")).toBool());
    EXPECT_TRUE(neighbours->toasts.at(0).text.endsWith(u("so it stays off until you turn it on.")));
}

// An agent's automation that reads beyond the product's folders or uses tools without asking
// waits, switched off, for the user; so does an agent's new brief for one.
TEST_F(AutomationCreationTest, WhatReachesBeyondTheProductWaitsForTheUser)
{
    neighbours->folder = project(u("plain"));
    // Both folders belong to the product, so reading in the one that the job does not work in
    // needs no approval either.
    neighbours->productFolderList = {root + u("/plain"), root + u("/repo")};
    QDir(root).mkpath(u("plain/data"));
    // By its path the link lies inside the product, but it leads outside. The door has to judge
    // the folder by where the link ends.
    ASSERT_TRUE(QFile::link(root + u("/home/Notes"), root + u("/plain/notes-link")));
    const struct {
        const char* name;
        QJsonArray reads;
        QJsonArray tools;
        bool waits;
    } cases[] = {
        {"only the project", {}, {}, false},
        {"a folder inside the product", {root + u("/plain/data")}, {}, false},
        {"another folder of the product", {root + u("/repo/sub")}, {}, false},
        {"a link inside to a folder outside", {root + u("/plain/notes-link")}, {}, true},
        {"a folder outside", {u("~/Notes")}, {}, true},
        {"tools without asking", {}, {u("files")}, true},
    };
    // The jobs are named Job 1 to Job 6 in the order of the table. The updates after the loop
    // refer to Job 6 and Job 2, so a case that is moved or inserted changes what they act on.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        neighbours->toasts.clear();
        const QJsonObject reply = create({{u("name"), u("Job %1").arg(++made)}, {u("mode"), u("job")},
                                          {u("reads"), c.reads}, {u("tools"), c.tools}});
        ASSERT_TRUE(reply.value(u("ok")).toBool()) << QJsonDocument(reply).toJson().toStdString();
        // Taken by value, so that it still shows the state at creation after the button has
        // changed the stored one.
        const Automation a = *neighbours->store.automation(QUuid::fromString(reply.value(u("id")).toString()));
        EXPECT_EQ(a.enabled, !c.waits);
        EXPECT_EQ(a.pausedReason.has_value(), c.waits);
        // The reply has this key only when the automation waits; it is left out, not set to false.
        EXPECT_EQ(reply.contains(u("waitsForApproval")), c.waits);
        ASSERT_EQ(neighbours->toasts.size(), 1u);
        ToastMessage& toast = neighbours->toasts.front();
        ASSERT_EQ(toast.actions.size(), 2);
        EXPECT_EQ(toast.actions[1].title, c.waits ? u("Turn on") : u("Turn off"));
        // Runs the second button. A waiting job is turned on by it and a running one off, so
        // afterwards enabled equals waits in each case.
        toast.actions[1].perform();
        const Automation after = *neighbours->store.automation(a.id);
        EXPECT_EQ(after.enabled, c.waits) << "the button turns it the other way";
        EXPECT_FALSE(after.pausedReason);
    }

    // An approved job with tools gets a new brief from an agent: off again until approved.
    const QUuid tools = neighbours->store.automations().back().id;
    // The last job, Job 6 with a tool, was turned on by its own button in the loop, which counts
    // as the user's approval.
    ASSERT_TRUE(neighbours->store.automation(tools)->enabled);
    neighbours->toasts.clear();
    const QJsonObject changed = AutomationChanges::update(
        QJsonObject{{u("op"), u("update")}, {u("name"), u("Job 6")}, {u("brief"), u("Do more.")}}, chat, product, *neighbours);
    EXPECT_TRUE(changed.value(u("waitsForApproval")).toBool());
    Automation waiting = *neighbours->store.automation(tools);
    // The new brief is stored at once. Only the running is held back, until the user turns the job
    // on again.
    EXPECT_EQ(waiting.brief, u("Do more."));
    EXPECT_FALSE(waiting.enabled);
    EXPECT_EQ(waiting.pausedReason, AutomationCreation::approvalReason());
    ASSERT_EQ(neighbours->toasts.size(), 1u);
    ASSERT_EQ(neighbours->toasts.front().actions.size(), 2);
    EXPECT_EQ(neighbours->toasts.front().actions[1].title, u("Turn on"));
    neighbours->toasts.front().actions[1].perform();
    EXPECT_TRUE(neighbours->store.automation(tools)->enabled);

    // A job that reads only the product's folders takes a new brief and stays on.
    const QUuid inside = neighbours->store.automations()[1].id;
    // Job 2 was turned off by its button in the loop, so it has to be switched on before the test
    // can show that the update leaves it on.
    neighbours->store.setEnabled(inside, true);
    const QJsonObject plain = AutomationChanges::update(
        QJsonObject{{u("op"), u("update")}, {u("name"), u("Job 2")}, {u("brief"), u("Read more.")}}, chat, product, *neighbours);
    EXPECT_TRUE(plain.value(u("changed")).toBool());
    EXPECT_FALSE(plain.contains(u("waitsForApproval")));
    EXPECT_TRUE(neighbours->store.automation(inside)->enabled);
}

TEST_F(AutomationCreationTest, ChecksModesAgainstGit)
{
    struct Case {
        const char* mode;
        const char* folder;
        const char* replyMode; // nullptr: refused for lack of git
    };
    // The mode is matched exactly: "Job" and the empty text are not "job" and fall back to the
    // branch mode, which needs git. So "Job" becomes "branch" in repo/sub, where the folder above
    // has git, and is refused in plain, while "job" works there.
    const Case cases[] = {
        {"check", "repo", "check"},   {"Job", "repo/sub", "branch"}, {"Job", "plain", nullptr},
        {"check", "plain", nullptr},  {"job", "plain", "job"},       {"", "plain", nullptr},
    };
    int made = 0;
    for (const Case& c : cases) {
        neighbours->folder = project(u(c.folder));
        // Each case gets a name of its own, since a name already taken would be refused for that
        // reason instead.
        const QJsonObject reply = create({{u("mode"), u(c.mode)}, {u("name"), u("n%1").arg(made++)}});
        SCOPED_TRACE(std::string(c.mode) + " in " + c.folder);
        if (c.replyMode) {
            EXPECT_TRUE(reply.value(u("ok")).toBool()) << QJsonDocument(reply).toJson().toStdString();
            EXPECT_EQ(reply.value(u("mode")).toString(), u(c.replyMode));
        } else {
            EXPECT_EQ(reply, AutomationCreation::refusal(u("“%1” has no git, so an automation cannot work on its code. If "
                                                           "the job is not about code, make it with --job.")
                                                             .arg(u(c.folder))));
        }
    }
}

TEST_F(AutomationCreationTest, RefusesBadRequestsAndStoresNothing)
{
    // The same text answers a missing schedule, a malformed one and "manual" with "away", so three
    // cases share it.
    const QString grammar = u("--when: manual | hourly N | daily HH:MM | weekdays HH:MM | weekly mon,thu HH:MM | monthly D "
                              "HH:MM, optionally ending in “away”");
    const QString file = root + u("/home/file.txt");
    struct Case {
        const char* what;
        QJsonObject extra;
        QString error;
    };
    // The lengths are one over their limits, 81 and 20001. "daily 9:5" fails because minutes need
    // two digits. The relative folder is refused as a folder although the request is not for a
    // job, so folders are checked before the mode; a valid folder outside a job gets the message
    // about --job.
    const std::vector<Case> cases = {
        {"blank name", {{u("name"), u("   ")}}, u("--name: 1–80 characters")},
        {"name not a string", {{u("name"), 5}}, u("--name: 1–80 characters")},
        {"long name", {{u("name"), QString(81, u'n')}}, u("--name: 1–80 characters")},
        {"empty brief", {{u("brief"), u("\n ")}}, u("--brief-file: the brief is empty or longer than 20000 characters")},
        {"long brief", {{u("brief"), QString(20001, u'b')}}, u("--brief-file: the brief is empty or longer than 20000 characters")},
        {"no when", {{u("when"), QJsonValue()}}, grammar},
        {"bad when", {{u("when"), u("daily 9:5")}}, grammar},
        {"manual away", {{u("when"), u("manual away")}}, grammar},
        {"relative reads", {{u("reads"), QJsonArray{u("Notes")}}}, u("--reads: “Notes” is not a folder on this Mac.")},
        {"file reads", {{u("mode"), u("job")}, {u("reads"), QJsonArray{file}}}, u("--reads: “%1” is not a folder on this Mac.").arg(file)},
        {"reads outside a job", {{u("reads"), QJsonArray{u("~/Notes")}}}, u("--reads and --tools are for a job (--job)")},
        {"tools outside a job", {{u("reads"), QJsonArray()}, {u("tools"), QJsonArray{u("files")}}}, u("--reads and --tools are for a job (--job)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole reply is compared, so a refusal with a further field would fail as well.
        EXPECT_EQ(create(c.extra), AutomationCreation::refusal(c.error));
    }
    neighbours->folder.reset();
    EXPECT_EQ(create(), AutomationCreation::refusal(u("The product has no folder for an automation to work in.")));
    // The folder is put back, so that the next refusal can only come from the chat being an
    // automation's own run.
    neighbours->folder = project(u("repo"));
    chat.automationRunID = QUuid::createUuid();
    EXPECT_EQ(create(), AutomationCreation::refusal(u("An automation's own run does not make automations. Ask him in one "
                                                      "of his chats.")));
    // After all the refusals nothing may remain: no automation, no note and no toast.
    EXPECT_TRUE(neighbours->store.automations().empty());
    EXPECT_TRUE(neighbours->notes.empty());
    EXPECT_TRUE(neighbours->toasts.empty());
}

TEST_F(AutomationCreationTest, TakesLimitsInVisibleCharacters)
{
    // "é" written as e and a combining accent is one character to the reader.
    const QString accented = u("e\u0301");
    // The name is 160 code units long but 80 characters to a reader. A limit on the length of the
    // string would refuse it.
    EXPECT_TRUE(create({{u("name"), accented.repeated(80)}}).value(u("ok")).toBool());
    // Exactly 20000 characters is still allowed; the refusal above starts at 20001.
    EXPECT_TRUE(create({{u("name"), u("b")}, {u("brief"), QString(20000, u'b')}}).value(u("ok")).toBool());
    EXPECT_EQ(neighbours->store.automations().size(), 2u);
}

// A name goes into chat titles, notices and lists: it is kept on one line, without NUL or
// other control characters; one made only of them is no name. An update finds it the same way.
TEST_F(AutomationCreationTest, KeepsANameOnOneLine)
{
    struct Case {
        const char* what;
        QString given;
        std::optional<QString> stored; // none: refused
    };
    // A run of breaks, tabs and other control characters becomes one blank, so the three between
    // "One" and "Two" leave a single one, and those at the ends vanish. The NUL is added as a
    // QChar because it would end a plain literal.
    const std::vector<Case> cases = {
        {"a line break", u("Night\nly"), u("Night ly")},
        {"a NUL", QString(u("Week")) + QChar(u'\0') + u("ly"), u("Week ly")},
        {"a carriage return, a tab and a line separator", u("One\r\n\tTwo\u2028Three"), u("One Two Three")},
        {"breaks around it", u("\n\nDigest\n"), u("Digest")},
        {"only breaks and NUL", QString(u("\n")) + QChar(u'\0') + u("\r\n"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject reply = create({{u("name"), c.given}});
        if (!c.stored) {
            // A name with nothing left after this is refused with the same words as a blank one.
            EXPECT_EQ(reply, AutomationCreation::refusal(u("--name: 1–80 characters")));
            continue;
        }
        ASSERT_TRUE(reply.value(u("ok")).toBool()) << QJsonDocument(reply).toJson().toStdString();
        EXPECT_EQ(reply.value(u("name")).toString(), *c.stored);
        const auto stored = neighbours->store.automation(QUuid::fromString(reply.value(u("id")).toString()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, *c.stored);
        // The update is given the raw name, not the stored one, so both requests have to clean it
        // in the same way to meet.
        const QJsonObject changed = AutomationChanges::update(
            QJsonObject{{u("op"), u("update")}, {u("name"), c.given}, {u("brief"), u("Other.")}}, chat, product, *neighbours);
        EXPECT_EQ(changed.value(u("name")).toString(), *c.stored) << QJsonDocument(changed).toJson().toStdString();
    }
    // Four of the five cases are stored; the one without a name is not.
    EXPECT_EQ(neighbours->store.automations().size(), 4u);
}

// A name stored with runs of blanks or a tab (made in the editor, or by an older version) is
// found by the name as the door keeps it on one line.
TEST_F(AutomationCreationTest, AnUpdateFindsAStoredNameWithRunsOfBlanks)
{
    const QJsonObject made = create({{u("name"), u("Nightly")}});
    ASSERT_TRUE(made.value(u("ok")).toBool());
    const QUuid id = QUuid::fromString(made.value(u("id")).toString());
    // Written straight into the store, since create() would have turned the two blanks and the tab
    // into single blanks.
    neighbours->store.updateAutomation(id, [](Automation& a) { a.name = u("Nightly  check\tnow"); });
    int revision = 1;
    // Each of these reduces to "nightly check now" once blanks are joined and case is ignored, and
    // so does the stored name.
    for (const char* given : {"Nightly check now", "nightly  CHECK\tnow", " Nightly\ncheck now "}) {
        SCOPED_TRACE(given);
        // The brief carries the present revision, so each round has a new text and counts as a
        // change: "Brief 1" leads to revision 2, "Brief 2" to 3 and "Brief 3" to 4.
        const QJsonObject changed = AutomationChanges::update(
            QJsonObject{{u("op"), u("update")}, {u("name"), u(given)}, {u("brief"), u("Brief %1").arg(revision)}}, chat,
            product, *neighbours);
        EXPECT_EQ(changed.value(u("revision")).toInt(), ++revision) << QJsonDocument(changed).toJson().toStdString();
    }
    EXPECT_EQ(neighbours->store.automation(id)->name, u("Nightly  check\tnow")) << "the stored name is kept";
}

TEST_F(AutomationCreationTest, RefusesANameTheProductHasInAnyCase)
{
    ASSERT_TRUE(create({{u("name"), u("digest")}}).value(u("ok")).toBool());
    // The refusal quotes the name as it was asked for, not as it is stored.
    EXPECT_EQ(create({{u("name"), u("Digest")}}), AutomationCreation::refusal(u("“Shop” already has an automation called “Digest”.")));
    EXPECT_EQ(create({{u("name"), u("digest")}}), AutomationCreation::refusal(u("“Shop” already has an automation called “digest”.")));
    // Names need to be unique only within a product. This one has the same name, "Shop", but
    // another id, and may have its own "Digest".
    Product other = product;
    other.id = QUuid::createUuid();
    EXPECT_TRUE(AutomationCreation::create(request({{u("name"), u("Digest")}}), chat, other, *neighbours).value(u("ok")).toBool());
    EXPECT_EQ(neighbours->store.automations().size(), 2u);
}

TEST_F(AutomationCreationTest, ListsTheProductsAutomations)
{
    EXPECT_EQ(AutomationChanges::list(product, *neighbours),
              (QJsonObject{{u("ok"), true}, {u("product"), u("Shop")}, {u("automations"), QJsonArray()}}));
    ASSERT_TRUE(create({{u("name"), u("Nightly")}, {u("mode"), u("check")}}).value(u("ok")).toBool());
    neighbours->folder = project(u("plain"));
    const QJsonObject job = create({{u("name"), u("Digest")}, {u("mode"), u("job")}, {u("when"), u("manual")}});
    // The third automation belongs to another product and must not turn up in the list, which
    // expects two.
    Product other = product;
    other.id = QUuid::createUuid();
    ASSERT_TRUE(AutomationCreation::create(request({{u("mode"), u("job")}}), chat, other, *neighbours).value(u("ok")).toBool());

    const QUuid jobID = QUuid::fromString(job.value(u("id")).toString());
    // The job is made to look paused and without a work mode, a state that create() does not
    // produce.
    neighbours->store.updateAutomation(jobID, [](Automation& a) {
        a.enabled = false;
        a.pausedReason = u("Two runs in a row failed.");
        a.workMode.reset();
    });
    // The newest run, 30 seconds ago, is added second of three, so the list has to compare times
    // instead of taking the last one added. All runs share one startedAt, which shows that
    // createdAt is what counts. Each occurrence differs, as addRunOnce() must accept all three.
    for (const auto& [occurrence, created] : {std::pair{"slot:1", kNow.addSecs(-90)}, std::pair{"slot:2", kNow.addSecs(-30)},
                                              std::pair{"slot:3", kNow.addSecs(-60)}}) {
        AutomationRun run;
        run.id = QUuid::createUuid();
        run.automationID = jobID;
        run.occurrence = u(occurrence);
        run.createdAt = created;
        run.startedAt = kNow;
        ASSERT_TRUE(neighbours->store.addRunOnce(run));
    }

    const QJsonArray listed = AutomationChanges::list(product, *neighbours).value(u("automations")).toArray();
    ASSERT_EQ(listed.size(), 2);
    // Whole objects are compared, so "paused" and "lastRun" have to be absent here, not empty.
    EXPECT_EQ(listed[0].toObject(), (QJsonObject{{u("name"), u("Nightly")},
                                                 {u("when"), u("Every day at 09:05")},
                                                 {u("on"), true},
                                                 {u("mode"), u("check")},
                                                 {u("revision"), 1}}));
    // With its work mode cleared the automation is listed as "branch", although it was made as a
    // job.
    EXPECT_EQ(listed[1].toObject(), (QJsonObject{{u("name"), u("Digest")},
                                                 {u("when"), u("Only when you start it")},
                                                 {u("on"), false},
                                                 {u("mode"), u("branch")},
                                                 {u("revision"), 1},
                                                 {u("paused"), u("Two runs in a row failed.")},
                                                 {u("lastRun"), kNow.addSecs(-30).toSecsSinceEpoch()}}));
}

TEST_F(AutomationCreationTest, ChangesOnlyTheBrief)
{
    const QJsonObject made = create({{u("name"), u("Nightly Check")}});
    ASSERT_TRUE(made.value(u("ok")).toBool());
    const QUuid id = QUuid::fromString(made.value(u("id")).toString());
    // A copy from before the updates, to show later that the trigger and evaluatedThrough did not
    // move with the brief.
    const Automation before = *neighbours->store.automation(id);
    const auto update = [&](const char* name, const QString& brief) {
        return AutomationChanges::update(QJsonObject{{u("op"), u("update")}, {u("name"), u(name)}, {u("brief"), brief}}, chat,
                                         product, *neighbours);
    };
    // The creation left a note and a toast of its own; they are cleared so that the counts below
    // concern the updates alone.
    neighbours->notes.clear();
    neighbours->toasts.clear();

    // The same brief, spaced differently, is no change.
    EXPECT_EQ(update("nightly check", u("\n Run the tests.  ")),
              (QJsonObject{{u("ok"), true}, {u("name"), u("Nightly Check")}, {u("revision"), 1}, {u("changed"), false}}));
    EXPECT_TRUE(neighbours->notes.empty());
    EXPECT_TRUE(neighbours->toasts.empty());

    // The name is found in any case and the reply gives it as stored. The brief is trimmed before
    // it is saved, and the revision goes from 1 to 2.
    EXPECT_EQ(update("NIGHTLY CHECK", u(" Run every test. ")),
              (QJsonObject{{u("ok"), true}, {u("name"), u("Nightly Check")}, {u("revision"), 2}, {u("changed"), true}}));
    const Automation after = *neighbours->store.automation(id);
    EXPECT_EQ(after.toJson().value(u("brief")).toString(), u("Run every test."));
    EXPECT_EQ(after.toJson().value(u("briefRevision")).toInt(), 2);
    EXPECT_EQ(after.toJson().value(u("trigger")), before.toJson().value(u("trigger")));
    EXPECT_EQ(after.evaluatedThrough, before.evaluatedThrough);
    const QString note = u("Automation “Nightly Check”: its brief was changed in this chat (version 2). The next run follows "
                           "it; a run already under way keeps the old one.");
    ASSERT_EQ(neighbours->notes.size(), 1u);
    EXPECT_EQ(neighbours->notes[0].text, note);
    ASSERT_EQ(neighbours->toasts.size(), 1u);
    EXPECT_EQ(neighbours->toasts[0].text, note);
    EXPECT_FALSE(neighbours->toasts[0].title.has_value());
    // The key ends in the revision, so the toast for a later brief has another key and does not
    // replace this one.
    EXPECT_EQ(neighbours->toasts[0].key, u("automation-updated-") + made.value(u("id")).toString() + u("-2"));
    ASSERT_EQ(neighbours->toasts[0].actions.size(), 1);
    neighbours->toasts[0].actions[0].perform();
    EXPECT_EQ(neighbours->opened, std::vector<QUuid>{id});

    // A failed write leaves brief and revision as they were.
    const QString file = root + u("/state/automations.json");
    ASSERT_TRUE(QFile::remove(file));
    // A folder with something in it now stands where the store's file belongs, so the file cannot
    // be written there.
    ASSERT_TRUE(QDir().mkpath(file + u("/in-the-way")));
    EXPECT_EQ(update("Nightly Check", u("Something else.")),
              AutomationCreation::refusal(u("The new brief could not be saved. Nothing was changed.")));
    // The store in memory must also still hold the old brief, or the running program and the reply
    // would disagree.
    EXPECT_EQ(neighbours->store.automation(id)->toJson().value(u("brief")).toString(), u("Run every test."));
    EXPECT_EQ(neighbours->store.automation(id)->toJson().value(u("briefRevision")).toInt(), 2);
    EXPECT_EQ(neighbours->notes.size(), 1u);
}

TEST_F(AutomationCreationTest, RefusesChangesItCannotMake)
{
    ASSERT_TRUE(create({{u("name"), u("Digest")}}).value(u("ok")).toBool());
    const auto update = [&](const QJsonObject& body) { return AutomationChanges::update(body, chat, product, *neighbours); };
    const QString brief = u("New brief.");
    EXPECT_EQ(update({{u("name"), u("  ")}, {u("brief"), brief}}), AutomationCreation::refusal(u("--name: which automation")));
    EXPECT_EQ(update({{u("name"), u("Digest")}, {u("brief"), 7}}),
              AutomationCreation::refusal(u("--brief-file: the brief is empty or longer than 20000 characters")));
    EXPECT_EQ(update({{u("name"), u("Digest")}, {u("brief"), QString(20001, u'b')}}),
              AutomationCreation::refusal(u("--brief-file: the brief is empty or longer than 20000 characters")));
    // An update has no length rule for the name: 81 characters are simply a name that no
    // automation has.
    EXPECT_EQ(update({{u("name"), QString(81, u'n')}, {u("brief"), brief}}),
              AutomationCreation::refusal(u("“Shop” has no automation called “%1”.").arg(QString(81, u'n'))));

    // Two names that differ only in case: the user must tell them apart first.
    Automation twin = neighbours->store.automations().front();
    twin.id = QUuid::createUuid();
    twin.name = u("digest");
    // Added to the store directly, because create() would refuse a name that differs only in case.
    neighbours->store.add(twin);
    // The request matches both names. Neither is picked, even though one might be spelled closer
    // to it.
    EXPECT_EQ(update({{u("name"), u("DIGEST")}, {u("brief"), brief}}),
              AutomationCreation::refusal(u("“Shop” has more than one automation called “DIGEST”; rename one in Orvane first.")));
    EXPECT_EQ(AutomationChanges::list(product, *neighbours).value(u("automations")).toArray().size(), 2);

    chat.automationRunID = QUuid::createUuid();
    EXPECT_EQ(update({{u("name"), u("Digest")}, {u("brief"), brief}}),
              AutomationCreation::refusal(u("An automation's own run does not change automations. Ask him in one of his chats.")));
    // None of the refused updates may have raised a revision, and the twin copied revision 1 along
    // with the rest.
    for (const Automation& a : neighbours->store.automations())
        EXPECT_EQ(a.toJson().value(u("briefRevision")).toInt(), 1);
}

TEST(AutomationWhen, ReadsTheScheduleWords)
{
    struct Case {
        const char* text;
        const char* cadence; // the cadence object as JSON; nullptr: not in the grammar
        int hour;
        int minute;
        bool away;
    };
    // Days are numbered from Sunday as 1, so "thu,mon,,thu" becomes 2 and 5: sorted, without the
    // repeat and the empty item. Case and extra blanks do not matter. The refused rows probe the
    // edges: hours of 0 and 13 for hourly, a sign before the number, 24:00, minute 60, day 32, a
    // missing time or day list, and a word too many.
    const Case cases[] = {
        {"hourly 3", R"({"hourly":{"every":3}})", 0, 0, false},
        {"  Daily   09:30 AWAY", R"({"daily":{}})", 9, 30, true},
        {"weekdays 0:00", R"({"weekdays":{}})", 0, 0, false},
        {"weekly thu,mon,,thu 18:45", R"({"weekly":{"days":[2,5]}})", 18, 45, false},
        {"monthly 31 23:59", R"({"monthly":{"day":31}})", 23, 59, false},
        {"", nullptr, 0, 0, false},
        {"away", nullptr, 0, 0, false},
        {"hourly 13", nullptr, 0, 0, false},
        {"hourly 0", nullptr, 0, 0, false},
        {"hourly +3", nullptr, 0, 0, false},
        {"daily 24:00", nullptr, 0, 0, false},
        {"daily 9:60", nullptr, 0, 0, false},
        {"daily 9", nullptr, 0, 0, false},
        {"daily 9:05 now", nullptr, 0, 0, false},
        {"weekly 9:00", nullptr, 0, 0, false},
        {"weekly mon,xyz 9:00", nullptr, 0, 0, false},
        {"weekly , 9:00", nullptr, 0, 0, false},
        {"monthly 32 9:00", nullptr, 0, 0, false},
        {"yearly 9:00", nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The zone is passed in and only carried through, so a fixed "UTC" keeps the result the
        // same on every machine.
        const auto trigger = AutomationWhen::parse(u(c.text), u("UTC"));
        if (!c.cadence) {
            EXPECT_FALSE(trigger.has_value());
            continue;
        }
        ASSERT_TRUE(trigger.has_value());
        const QJsonObject s = trigger->value(u("schedule")).toObject().value(u("_0")).toObject();
        // The cadence is compared as a whole object, so an extra or missing field fails. An hourly
        // schedule has no time of day and gives 0 for hour and minute.
        EXPECT_EQ(s.value(u("cadence")).toObject(), parsed(c.cadence).toObject());
        EXPECT_EQ(s.value(u("hour")).toInt(), c.hour);
        EXPECT_EQ(s.value(u("minute")).toInt(), c.minute);
        EXPECT_EQ(s.value(u("waitUntilAway")).toBool(), c.away);
        EXPECT_EQ(s.value(u("timeZoneID")).toString(), u("UTC"));
    }
}

TEST(AutomationCreation, MakesToolServerNames)
{
    // Letters, digits, "-" and "_" stay, and other characters become "_". A name that would begin
    // with "_" gives an empty result, which is why "é" alone yields nothing while "cafe" with a
    // combining accent yields "caf_": the e and its accent are replaced together by one mark.
    const std::pair<const char*, const char*> cases[] = {
        {" files ", "files"}, {"Web Search", "Web_Search"}, {"my-tool_2", "my-tool_2"},
        {"é", ""},            {"_x", ""},                   {"  ", ""},
        // As the editor keys the servers it offers: one "_" per character a reader sees.
        {"x\xF0\x9F\x98\x80", "x_"}, {"my\r\nserver", "my_server"}, {"cafe\xCC\x81", "caf_"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(AutomationCreation::serverName(u(text)), u(name)) << text;
}

} // namespace
} // namespace orvane::test
