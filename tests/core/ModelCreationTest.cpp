#include "CoreTestSupport.h"

#include "decisions/DecisionCenter.h"
#include "engine/EngineTestSupport.h"
#include "engine/client/SupervisorClient.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// Restores the variables the development channel writes.
struct SavedEnvironment {
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
    SavedEnvironment()
    {
        for (const char* name : {"SUPERVISOR_STATE_DIR", "TMUX_TMPDIR", "ORVANE_CHANNEL"})
            saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
};

} // namespace

TEST(ModelCreation, DevelopmentChannelPreparesItsOwnEngineFolders)
{
    SavedEnvironment restore;
    const QString given = makeTempDir(QStringLiteral("dev-given"));
    const QString home = QDir::homePath();
    struct Case {
        const char* name;
        bool dev;
        QString engine;
        QString tmux;
        QString expectedEngine;
        QString expectedTmux;
    };
    const std::vector<Case> cases{
        {"ordinary channel", false, {}, {}, {}, {}},
        {"engine folder given", true, given, {}, given, given + QStringLiteral("/tmux")},
        {"engine folder empty", true, QStringLiteral(""), {}, home + QStringLiteral("/.claude/supervisor-dev"),
         home + QStringLiteral("/.claude/supervisor-dev/tmux")},
        {"tmux folder given", true, given, QStringLiteral("/tmp/t"), given, QStringLiteral("/tmp/t")},
    };
    for (const Case& c : cases) {
        qunsetenv("SUPERVISOR_STATE_DIR");
        qunsetenv("TMUX_TMPDIR");
        qunsetenv("ORVANE_CHANNEL");
        QProcessEnvironment environment;
        if (!c.engine.isNull())
            environment.insert(QStringLiteral("SUPERVISOR_STATE_DIR"), c.engine);
        if (!c.tmux.isNull())
            environment.insert(QStringLiteral("TMUX_TMPDIR"), c.tmux);
        if (!c.engine.isNull())
            qputenv("SUPERVISOR_STATE_DIR", c.engine.toUtf8());
        if (!c.tmux.isNull())
            qputenv("TMUX_TMPDIR", c.tmux.toUtf8());
        ModelCreation::prepareDevChannel(c.dev ? ModelCreation::Channel::Development : ModelCreation::Channel::Ordinary,
                                         environment);
        EXPECT_EQ(qEnvironmentVariable("SUPERVISOR_STATE_DIR"), c.dev ? c.expectedEngine : c.engine) << c.name;
        EXPECT_EQ(qEnvironmentVariable("TMUX_TMPDIR"), c.dev ? c.expectedTmux : c.tmux) << c.name;
        EXPECT_EQ(qEnvironmentVariable("ORVANE_CHANNEL"), c.dev ? QStringLiteral("dev") : QString()) << c.name;
        if (c.dev && c.tmux.isNull())
            EXPECT_TRUE(QFileInfo(c.expectedTmux).isDir()) << c.name;
    }
}

// An engine state folder deep in a checkout leaves no room for tmux's socket inside it: the
// development channel's tmux server gets a short folder of its own, and starts there.
TEST(ModelCreation, ALongEngineFolderStillGivesTmuxASocketItCanMake)
{
    SavedEnvironment restore;
    const QString deep = makeTempDir(QStringLiteral("dev-deep")) + u'/' + QString(100, u'e') + QStringLiteral("/engine");
    QDir().mkpath(deep);
    qunsetenv("TMUX_TMPDIR");
    qputenv("SUPERVISOR_STATE_DIR", deep.toUtf8());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SUPERVISOR_STATE_DIR"), deep);
    ModelCreation::prepareDevChannel(ModelCreation::Channel::Development, environment);
    const QString tmux = qEnvironmentVariable("TMUX_TMPDIR");
    EXPECT_FALSE(tmux.startsWith(deep)) << tmux.toStdString();
    EXPECT_TRUE(QFileInfo(tmux).isDir());

    const auto run = [](const QString& script) {
        return runOffMain({.script = script, .timeout = 30});
    };
    const CommandResult started = run(QStringLiteral("unset TMUX; tmux new-session -d -s dev-deep 'exec sleep 600'"));
    EXPECT_EQ(started.exitCode, 0) << started.stderr.toStdString();
    EXPECT_EQ(run(QStringLiteral("tmux list-sessions -F '#S'")).stdout.trimmed(), QStringLiteral("dev-deep"));
    run(QStringLiteral("tmux kill-server 2>/dev/null; true"));
    // The same folder on the next start, so the app finds its workers' server again.
    qunsetenv("TMUX_TMPDIR");
    ModelCreation::prepareDevChannel(ModelCreation::Channel::Development, environment);
    EXPECT_EQ(qEnvironmentVariable("TMUX_TMPDIR"), tmux);
    QDir(tmux).removeRecursively();
}

TEST(ModelCreation, CreatesTheModelOnTheStateFoldersAndOpensOnProducts)
{
    ModelFixture fixture(QStringLiteral("create"));
    qputenv("ORVANE_STATE_DIR", fixture.stateFolder.toUtf8());
    const QString product = QStringLiteral("00000000-0000-0000-0000-00000000000A");
    const QString chat = QStringLiteral("00000000-0000-0000-0000-00000000000C");
    writeFile(fixture.statePath("chats.json"),
              QStringLiteral(R"([{"id":"%1","productID":"%2","title":"Chat","createdAt":"2025-03-01T09:00:00Z",)"
                             R"("updatedAt":"2025-03-01T09:00:00Z","archived":false,"pinned":false,"firstMessage":"",)"
                             R"("wantsCopy":false}])")
                  .arg(chat, product)
                  .toUtf8());
    writeFile(fixture.statePath("conversations.json"),
              QStringLiteral(R"([{"id":"00000000-0000-0000-0000-000000000001","productID":"%1","chatID":"%2",)"
                             R"("kind":"user","at":"2025-03-01T10:00:00Z","text":"stored","blocks":[],"tone":"neutral",)"
                             R"("attachments":[]}])")
                  .arg(product, chat)
                  .toUtf8());
    // The decisions area's center, as the application places it.
    const auto model = ModelCreation::create({}, nullptr, [](AppModelParts& parts, const QString& stateFolder) {
        DecisionCenter::placeIn(parts, stateFolder);
    });
    EXPECT_EQ(model->client().paths().stateDir, fixture.engineState);
    EXPECT_EQ(model->route(), Route::of(Route::Kind::Products));
    EXPECT_FALSE(model->started());
    EXPECT_FALSE(model->decisions().running()); // built idle
    // History may still be read behind the window, but nothing acts on less than all of it:
    // a move right after the start meets every stored entry.
    const QUuid other(QStringLiteral("00000000-0000-0000-0000-00000000000B"));
    EXPECT_EQ(model->conversations().moveChats(QUuid(product), other), 1);
    ASSERT_TRUE(model->conversations().entriesLoaded());
    ASSERT_EQ(model->conversations().entryCount(), 1);
    EXPECT_EQ(model->conversations().entries().first().productID, other);
}

} // namespace orvane::test
