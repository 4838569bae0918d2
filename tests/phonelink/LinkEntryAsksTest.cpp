// The asks a held message of the user shows on the phone: which show, in which order, with
// which buttons, and which buttons have handlers.
#include "phonelink/projection/LinkEntryAsks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace orvane;
using orvane::test::u;

namespace {

// Records which answer each handler would give.
class NamedAskActions final : public LinkAskActions {
public:
    QStringList ran;
    LinkProjection::Handler named(QString name)
    {
        return [this, name](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            ran.append(name);
            answer(std::nullopt);
        };
    }
    LinkProjection::Handler trust(const QUuid&, const QUuid&, const QString& folder) override
    {
        return named(u("trust ") + folder);
    }
    LinkProjection::Handler setup(const QUuid&, const QUuid&) override { return named(u("setup")); }
    LinkProjection::Handler git(const QUuid&, const QUuid&, const QString& folder) override
    {
        return named(u("git ") + folder);
    }
    LinkProjection::Handler toolServers(const QUuid&, const QUuid&, const QStringList& names, bool enable) override
    {
        return named((enable ? u("enable ") : u("skip ")) + names.join(u(",")));
    }
    LinkProjection::Handler handoff(const QUuid&, const QUuid&, const PendingHandoff& seen) override
    {
        return named(u("handoff ") + seen.holderTitle);
    }
    LinkProjection::Handler codexOut(const QUuid&, const QUuid&) override { return named(u("claude")); }
    LinkProjection::Handler dirtyLeave(const QUuid&, const QUuid&) override { return named(u("leave")); }
    LinkProjection::Handler dirtyCommit(const QUuid&, const QUuid&, const QString& digest) override
    {
        return named(u("commit ") + digest);
    }
    LinkProjection::Handler dirtyDismiss(const QUuid&, const QUuid&) override { return named(u("dismiss")); }
    LinkProjection::Handler heavyLeaveOut(const QUuid&, const QUuid&, bool gitignore) override
    {
        return named(gitignore ? u("gitignore") : u("local"));
    }
    LinkProjection::Handler heavyDismiss(const QUuid&, const QUuid&) override { return named(u("heavy dismiss")); }
};

LinkAskFacts everyBlock()
{
    LinkAskFacts facts;
    facts.chatID = QUuid::createUuid();
    facts.entryID = QUuid::createUuid();
    facts.failed = true;
    facts.trustFolder = u("/w/shop");
    facts.setup = true;
    facts.gitFolder = u("/w/plain");
    facts.toolServers = QStringList{u("a"), u("b"), u("c"), u("d"), u("e"), u("f")};
    facts.handoff = PendingHandoff{u("Build"), u("/w/shop"), u("s1"), false};
    facts.codexWall = u("Codex has no window left today.");
    facts.signInAsked = true;
    return facts;
}

QString askKey(const LinkAskFacts& facts)
{
    return facts.chatID.toString(QUuid::WithoutBraces).toUpper() + u(":")
           + facts.entryID.toString(QUuid::WithoutBraces).toUpper();
}

QStringList askIDs(const QJsonArray& asks)
{
    QStringList ids;
    for (const QJsonValue& ask : asks)
        ids.append(ask.toObject().value(u("id")).toString());
    return ids;
}

} // namespace

TEST(LinkEntryAsks, AFailedMessageShowsEveryQuestionThatHoldsItInOrder)
{
    const LinkAskFacts facts = everyBlock();
    const QString key = askKey(facts);
    NamedAskActions actions;
    LinkProjection into;
    const QJsonArray asks = LinkEntryAsks::of(facts, actions, into);
    EXPECT_EQ(askIDs(asks), (QStringList{u("trust:") + key, u("setup:") + key, u("git:") + key, u("mcp:") + key,
                                         u("handoff:") + key, u("codexOut:") + key, u("signIn:") + key}));
    for (const QJsonValue& ask : asks)
        EXPECT_EQ(ask.toObject().value(u("tone")).toString(), u("attention"));
    EXPECT_EQ(asks.at(0).toObject().value(u("code")).toString(), u("/w/shop"));
    const QJsonObject tools = asks.at(3).toObject();
    EXPECT_EQ(tools.value(u("code")).toString(), u("a, b, c, d and 2 more"));
    const QJsonArray toolButtons = tools.value(u("actions")).toArray();
    ASSERT_EQ(toolButtons.size(), 2);
    EXPECT_EQ(toolButtons.at(0).toObject().value(u("id")).toString(), u("mcp.no:") + key);
    EXPECT_EQ(toolButtons.at(1).toObject().value(u("id")).toString(), u("mcp.yes:") + key);
    const QJsonObject stop = asks.at(4).toObject().value(u("actions")).toArray().at(0).toObject();
    EXPECT_EQ(stop.value(u("label")).toString(), u("Stop “Build” and send"));
    EXPECT_EQ(stop.value(u("confirm")).toString(), u("Stopping it ends whatever it is doing now."));
    EXPECT_EQ(asks.at(5).toObject().value(u("title")).toString(), u("Codex has no window left today."));
    const QJsonObject signIn = asks.at(6).toObject();
    EXPECT_EQ(signIn.value(u("code")).toString(), u("claude auth login"));
    EXPECT_EQ(signIn.value(u("actions")).toArray().at(0).toObject().value(u("kind")).toString(), u("mac"));

    // Every button but the sign-in's runs its own answer.
    EXPECT_FALSE(into.actions.contains(u("mac")));
    const QStringList invoked{u("trust:") + key, u("setup:") + key,   u("git:") + key,     u("mcp.no:") + key,
                              u("mcp.yes:") + key, u("handoff:") + key, u("codexOut:") + key};
    EXPECT_EQ(into.actions.size(), invoked.size());
    for (const QString& id : invoked) {
        ASSERT_TRUE(into.actions.contains(id)) << id.toStdString();
        into.actions.value(id)(std::nullopt, [](std::optional<LinkError>) {});
    }
    EXPECT_EQ(actions.ran, (QStringList{u("trust /w/shop"), u("setup"), u("git /w/plain"), u("skip a,b,c,d,e,f"),
                                        u("enable a,b,c,d,e,f"), u("handoff Build"), u("claude")}));
}

// A message that went out or only waits in the queue shows no start question, whatever holds
// the chat; it can still show the sign-in ask, and only the message the sign-in asked about.
TEST(LinkEntryAsks, OnlyAFailedMessageShowsTheStartQuestions)
{
    LinkAskFacts facts = everyBlock();
    facts.failed = false;
    NamedAskActions actions;
    LinkProjection into;
    EXPECT_EQ(askIDs(LinkEntryAsks::of(facts, actions, into)), QStringList{u("signIn:") + askKey(facts)});
    EXPECT_TRUE(into.actions.isEmpty());
    facts.signInAsked = false;
    EXPECT_TRUE(LinkEntryAsks::of(facts, actions, into).isEmpty());
}

namespace {

DirtyTree dirtyTreeOf(int listed, int total, bool keepPossible, bool unborn)
{
    DirtyTree tree;
    tree.dirty = true;
    tree.unborn = unborn;
    tree.branch = u("main");
    tree.digest = u("d1");
    tree.author = u("Ann <ann@example.org>");
    tree.keepPossible = keepPossible;
    tree.total = total;
    for (int i = 0; i < listed; ++i)
        tree.files.push_back({u(" M"), u("src/f%1.cpp").arg(i)});
    return tree;
}

} // namespace

// The uncommitted-changes ask of the message it holds: its answers follow what the engine can do,
// its code lists at most eight files and counts the rest, its detail says what happens next.
TEST(LinkEntryAsks, UncommittedChangesAskWhatTheEngineCanDoWithThem)
{
    const struct {
        const char* name;
        DirtyTree tree;
        std::optional<QString> problem;
        QList<QUuid> waiting;
        QStringList buttons;
        const char* commitLabel;
        const char* commitStyle;
        const char* lastCodeLine;
        const char* detailStart;
    } cases[] = {
        {"keep possible", dirtyTreeOf(2, 2, true, false), std::nullopt, {}, {u("dirty.leave:"), u("dirty.commit:"), u("dirty.dismiss:")},
         "Commit as me…", "secondary", " M src/f1.cpp", "Pick an option"},
        {"keep not possible, nine files", dirtyTreeOf(9, 9, false, false), std::nullopt, {QUuid::createUuid()},
         {u("dirty.commit:"), u("dirty.dismiss:")}, "Commit as me…", "primary", "and 1 more", "Pick an option"},
        {"twenty changes, eight listed", dirtyTreeOf(8, 20, true, false), u("  engine says no\nsecond line"), {},
         {u("dirty.leave:"), u("dirty.commit:"), u("dirty.dismiss:")}, "Commit as me…", "secondary", "and 12 more",
         "engine says no"},
        {"no commit yet", dirtyTreeOf(1, 1, false, true), std::nullopt, {}, {u("dirty.commit:"), u("dirty.dismiss:")},
         "Make the first commit…", "primary", " M src/f0.cpp", "Make it here"},
    };
    for (const auto& c : cases) {
        LinkAskFacts facts;
        facts.chatID = QUuid::createUuid();
        facts.entryID = QUuid::createUuid();
        facts.dirty = DirtyTreeBlock{facts.entryID, u("/w/shop"), c.tree, c.problem, c.waiting};
        NamedAskActions actions;
        LinkProjection into;
        const QJsonArray asks = LinkEntryAsks::of(facts, actions, into);
        ASSERT_EQ(asks.size(), 1) << c.name;
        const QJsonObject ask = asks.first().toObject();
        const QString key = askKey(facts);
        EXPECT_EQ(ask.value(u("id")).toString(), u("dirty:") + key) << c.name;
        EXPECT_EQ(ask.value(u("kind")).toString(), u("uncommittedWork"));
        EXPECT_EQ(ask.value(u("title")).toString().startsWith(u("This repository has no commits yet")), c.tree.unborn) << c.name;
        const QString detail = ask.value(u("detail")).toString();
        EXPECT_TRUE(detail.startsWith(u(c.detailStart))) << c.name << ": " << detail.toStdString();
        EXPECT_EQ(detail.endsWith(u("in the order you wrote them.")), !c.waiting.isEmpty()) << c.name;
        const QStringList code = ask.value(u("code")).toString().split(QLatin1Char('\n'));
        EXPECT_EQ(code.size(), std::min(c.tree.total, 9)) << c.name;
        EXPECT_EQ(code.last(), u(c.lastCodeLine)) << c.name;
        QStringList buttons;
        for (const QJsonValue& button : ask.value(u("actions")).toArray()) {
            const std::optional<ActionDTO> action = ActionDTO::fromJson(button);
            ASSERT_TRUE(action);
            buttons.append(action->id.chopped(key.size()));
            EXPECT_TRUE(into.actions.contains(action->id)) << c.name;
            if (action->id.startsWith(u("dirty.commit:"))) {
                EXPECT_EQ(action->label, u(c.commitLabel)) << c.name;
                EXPECT_EQ(action->style, u(c.commitStyle)) << c.name;
                ASSERT_TRUE(action->input);
                EXPECT_TRUE(action->input->required);
                EXPECT_EQ(action->input->submit, u("Commit and send"));
            } else {
                EXPECT_FALSE(action->input) << c.name;
            }
        }
        EXPECT_EQ(buttons, c.buttons) << c.name;
    }
}

// The phone's commit message: git must know the author before anything else is looked at; the
// message is trimmed at both ends only, and must be text a commit can carry.
TEST(LinkEntryAsks, ACommitMessageFromThePhoneIsCheckedBeforeItIsRecorded)
{
    DirtyTree known = dirtyTreeOf(1, 1, true, false);
    DirtyTree unknown = known;
    unknown.author.reset();
    const QString nul = u("Fix") + QChar(0) + u("it");
    const struct {
        const char* name;
        const DirtyTree& tree;
        std::optional<QJsonValue> input;
        std::variant<QString, const char*> result; // the message, or the error code
    } cases[] = {
        {"trimmed, blanks inside kept", known, QJsonValue(QJsonObject{{u("text"), u("  Fix  the parser \n")}}), u("Fix  the parser")},
        {"only blanks", known, QJsonValue(QJsonObject{{u("text"), u("  \n ")}}), "bad_request"},
        {"not a text", known, QJsonValue(QJsonObject{{u("text"), 12}}), "bad_request"},
        {"no input", known, std::nullopt, "bad_request"},
        {"not an object", known, QJsonValue(u("Fix")), "bad_request"},
        {"a NUL", known, QJsonValue(QJsonObject{{u("text"), nul}}), "bad_request"},
        {"too long", known, QJsonValue(QJsonObject{{u("text"), QString(10001, u'x')}}), "bad_request"},
        {"unknown author before an empty message", unknown, std::nullopt, "failed"},
        {"unknown author", unknown, QJsonValue(QJsonObject{{u("text"), u("Fix")}}), "failed"},
    };
    for (const auto& c : cases) {
        const std::expected<QString, LinkError> got = LinkEntryAsks::commitMessage(c.tree, c.input);
        if (const QString* message = std::get_if<QString>(&c.result)) {
            ASSERT_TRUE(got) << c.name;
            EXPECT_EQ(*got, *message) << c.name;
        } else {
            ASSERT_FALSE(got) << c.name;
            EXPECT_EQ(got.error().code, u(std::get<const char*>(c.result))) << c.name;
        }
    }
}

// Heavy files hold a message: the answers that leave files out exist only for files a rule can
// leave out; the code lists at most eight files with their sizes.
TEST(LinkEntryAsks, HeavyFilesOfferToLeaveOutOnlyWhatARuleCanLeaveOut)
{
    const auto heavyOf = [](int count, bool tracked) {
        HeavyFiles files;
        files.totalBytes = 900'000'000;
        files.limitBytes = 500'000'000;
        files.fileLimitBytes = 100'000'000;
        for (int i = 0; i < count; ++i)
            files.files.push_back({u("data/big%1.bin").arg(i), i == 0 ? 0 : 150'000'000, tracked,
                                   tracked ? std::nullopt : std::optional<QString>(u("/data/big%1.bin").arg(i))});
        return files;
    };
    const struct {
        const char* name;
        HeavyFiles files;
        std::optional<QString> problem;
        QStringList buttons;
        int codeLines;
        const char* lastLine;
    } cases[] = {
        {"twelve untracked", heavyOf(12, false), std::nullopt, {u("heavy.local:"), u("heavy.gitignore:"), u("heavy.dismiss:")},
         9, "and 4 more"},
        {"all tracked", heavyOf(2, true), std::nullopt, {u("heavy.dismiss:")}, 2, ""},
        {"a problem of its own", heavyOf(1, false), u("The engine could not write the rule."),
         {u("heavy.local:"), u("heavy.gitignore:"), u("heavy.dismiss:")}, 1, ""},
    };
    for (const auto& c : cases) {
        LinkAskFacts facts;
        facts.chatID = QUuid::createUuid();
        facts.entryID = QUuid::createUuid();
        facts.heavy = HeavyFilesBlock{facts.entryID, u("/w/data"), c.files, false, false, c.problem};
        NamedAskActions actions;
        LinkProjection into;
        const QJsonArray asks = LinkEntryAsks::of(facts, actions, into);
        ASSERT_EQ(asks.size(), 1) << c.name;
        const QJsonObject ask = asks.first().toObject();
        const QString key = askKey(facts);
        EXPECT_EQ(ask.value(u("id")).toString(), u("heavy:") + key);
        EXPECT_EQ(ask.value(u("kind")).toString(), u("largeFiles"));
        EXPECT_EQ(ask.value(u("title")).toString(), c.files.summary()) << c.name;
        if (c.problem)
            EXPECT_EQ(ask.value(u("detail")).toString(), *c.problem) << c.name;
        else
            EXPECT_EQ(ask.value(u("detail")).toString(),
                      c.files.footnote().value_or(u("Leaving them out changes nothing in the project: git just stops "
                                                    "offering them for commits here.")))
                << c.name;
        const QStringList code = ask.value(u("code")).toString().split(QLatin1Char('\n'));
        EXPECT_EQ(code.size(), c.codeLines) << c.name;
        if (*c.lastLine)
            EXPECT_EQ(code.last(), u(c.lastLine)) << c.name;
        QStringList buttons;
        for (const QJsonValue& button : ask.value(u("actions")).toArray())
            buttons.append(button.toObject().value(u("id")).toString().chopped(key.size()));
        EXPECT_EQ(buttons, c.buttons) << c.name;
    }
    EXPECT_EQ(LinkEntryAsks::heavyFileLine({u("a.bin"), -5, true, std::nullopt}),
              u("a.bin — ") + HeavyFiles::byteCount(0) + u(" · in git"))
        << "a size below one reads as zero";
    EXPECT_EQ(LinkEntryAsks::heavyFileLine({u("b.bin"), 2'000'000, false, u("/b.bin")}),
              u("b.bin — ") + HeavyFiles::byteCount(2'000'000));
}
