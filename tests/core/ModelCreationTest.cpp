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
        // Every channel's tmux server has its socket in the engine state folder, never in /tmp.
        {"ordinary channel", false, {}, {}, {}, home + QStringLiteral("/.claude/supervisor/tmux")},
        {"ordinary channel, engine folder given", false, given, {}, given, given + QStringLiteral("/tmux")},
        {"ordinary channel, tmux folder given", false, given, QStringLiteral("/tmp/t"), given, QStringLiteral("/tmp/t")},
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
        ModelCreation::prepareChannel(c.dev ? ModelCreation::Channel::Development : ModelCreation::Channel::Ordinary,
                                      environment);
        EXPECT_EQ(qEnvironmentVariable("SUPERVISOR_STATE_DIR"), c.dev ? c.expectedEngine : c.engine) << c.name;
        EXPECT_EQ(qEnvironmentVariable("TMUX_TMPDIR"), c.expectedTmux) << c.name;
        EXPECT_EQ(qEnvironmentVariable("ORVANE_CHANNEL"), c.dev ? QStringLiteral("dev") : QString()) << c.name;
        if (c.tmux.isNull()) {
            EXPECT_TRUE(QFileInfo(c.expectedTmux).isDir()) << c.name;
            EXPECT_EQ(QFileInfo(c.expectedTmux).permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions())
                << c.name << ": the user's alone";
        }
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
    ModelCreation::prepareChannel(ModelCreation::Channel::Development, environment);
    const QString tmux = qEnvironmentVariable("TMUX_TMPDIR");
    // Without a folder of its own nothing below may run: tmux would reach the user's server.
    ASSERT_TRUE(tmux.startsWith(u'/') && QFileInfo(tmux).isDir()) << "no tmux folder: " << tmux.toStdString();
    EXPECT_FALSE(tmux.startsWith(deep)) << tmux.toStdString();

    // Every tmux call names the folder it was given.
    const auto run = [&tmux](const QString& script) {
        return runOffMain({.script = QStringLiteral("unset TMUX; export TMUX_TMPDIR=\"$1\"; ") + script, .args = {tmux},
                           .timeout = 30});
    };
    const CommandResult started = run(QStringLiteral("tmux new-session -d -s dev-deep 'exec sleep 600'"));
    EXPECT_EQ(started.exitCode, 0) << started.stderr.toStdString();
    EXPECT_EQ(run(QStringLiteral("tmux list-sessions -F '#S'")).stdout.trimmed(), QStringLiteral("dev-deep"));
    run(QStringLiteral("tmux kill-server 2>/dev/null; true"));
    // The same folder on the next start, so the app finds its workers' server again.
    qunsetenv("TMUX_TMPDIR");
    ModelCreation::prepareChannel(ModelCreation::Channel::Development, environment);
    EXPECT_EQ(qEnvironmentVariable("TMUX_TMPDIR"), tmux);
    orvane::test::removeTree(tmux);
}

// The engine, started without TMUX_TMPDIR (from a terminal, say), finds the server where the
// application put it: the same folder for a short and for a long engine state folder, with
// and without the runtime folder.
TEST(ModelCreation, TheEngineFindsTheSameTmuxFolder)
{
    SavedEnvironment restore;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString engine = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine/lib/engine-common.sh");
    const QString base = makeTempDir(QStringLiteral("agree"));
    const QString deep = base + u'/' + QString(100, u'e') + QStringLiteral("/engine");
    for (const QString& state : {base + QStringLiteral("/engine"), deep}) {
        for (const bool withRuntime : {true, false}) {
            SCOPED_TRACE((state + (withRuntime ? " with" : " without") + " the runtime folder").toStdString());
            if (withRuntime)
                qputenv("XDG_RUNTIME_DIR", runtime);
            else
                qunsetenv("XDG_RUNTIME_DIR");
            qunsetenv("TMUX_TMPDIR");
            qputenv("SUPERVISOR_STATE_DIR", state.toUtf8());
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("SUPERVISOR_STATE_DIR"), state);
            ModelCreation::prepareChannel(ModelCreation::Channel::Ordinary, environment);
            const QString app = qEnvironmentVariable("TMUX_TMPDIR");
            EXPECT_FALSE(app.startsWith(QStringLiteral("/tmp/tmux-")));
            qunsetenv("TMUX_TMPDIR");
            const CommandResult found = runOffMain({.script = QStringLiteral(". \"$1\" && printf '%s' \"$TMUX_TMPDIR\""),
                                                    .args = {engine}, .timeout = 30});
            EXPECT_EQ(found.stdout, app) << found.stderr.toStdString();
            orvane::test::removeTree(app);
        }
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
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
