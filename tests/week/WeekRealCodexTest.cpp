#include "week/WeekRollouts.h"

#include "support/RealAgents.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

qint64 responsesAsked(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 n = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        n += line.contains("/responses") ? 1 : 0;
    return n;
}

// Codex writes its rollout for real, against the project's model service, and the week reads
// from it what the service said each answer cost (200 tokens in, 20 out).
TEST(WeekRealCodex, TheTokensOfARealSessionAreReadFromItsRollout)
{
    const std::optional<QString> agents = realAgentsFolder();
    if (!agents)
        GTEST_SKIP() << "the real Codex is not installed yet (the real-agent roads install it)";

    const RealModelService service(makeTempDir(u"codex-week-service"_s));
    ASSERT_TRUE(waitFor("the model service listens", [&] { return service.listens(); }));
    const QString port = service.port();

    const QString home = makeTempDir(u"codex-week-home"_s);
    const QString codexHome = home + u"/.codex"_s;
    QDir().mkpath(codexHome);
    writeFile(codexHome + u"/config.toml"_s,
              ("model = \"gpt-5.5\"\nmodel_provider = \"stand-in\"\n[model_providers.stand-in]\nname = \"Stand-in\"\n"
               "base_url = \"http://127.0.0.1:"
               + port + "/v1\"\nwire_api = \"responses\"\nenv_key = \"FAKE_OPENAI_KEY\"\n")
                  .toUtf8());
    const QString project = makeTempDir(u"codex-week-project"_s);

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    environment.insert(u"CODEX_HOME"_s, codexHome);
    environment.insert(u"FAKE_OPENAI_KEY"_s, u"sk-test-0000"_s);
    environment.insert(u"PATH"_s, *agents + u"/node_modules/.bin:"_s + environment.value(u"PATH"_s));
    // One turn of `codex exec ARGS --json`; its thread's id.
    const auto runCodex = [&](const QStringList& arguments) -> QString {
        QProcess codex;
        codex.setProcessEnvironment(environment);
        codex.setWorkingDirectory(project);
        // With its input open, codex waits to read more of the prompt there.
        codex.setStandardInputFile(QProcess::nullDevice());
        // By its path: the program is looked up on this process's PATH, where a fake stands first.
        codex.start(*agents + u"/node_modules/.bin/codex"_s, QStringList{u"exec"_s, u"--skip-git-repo-check"_s, u"--json"_s} + arguments);
        const bool ended = waitFor("codex to answer", [&] { return codex.state() == QProcess::NotRunning; },
                                   std::chrono::seconds(240));
        const QByteArray said = codex.readAllStandardOutput();
        EXPECT_TRUE(ended && codex.exitCode() == 0) << said.toStdString() << codex.readAllStandardError().toStdString();
        for (const QByteArray& line : said.split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(u"type"_s).toString() == u"thread.started"_s)
                return event.value(u"thread_id"_s).toString();
        }
        return {};
    };
    const QString thread = runCodex({u"Say hello to the week"_s});
    ASSERT_FALSE(thread.isEmpty());

    WeekRaw raw = WeekRaw::empty(QDateTime::currentDateTimeUtc(), QTimeZone::utc());
    weekcollector::RolloutCache cache;
    QDateTime end = QDateTime::currentDateTimeUtc().addSecs(60);
    weekcollector::scanRollouts(raw, codexHome + u"/sessions"_s, cache, before, end);
    ASSERT_EQ(cache.size(), 1u) << "rollouts under " << codexHome.toStdString();
    qint64 asked = responsesAsked(service.requests());
    ASSERT_GE(asked, 1);
    EXPECT_EQ(raw.codexTokens, 220 * asked);

    // Everything was used inside the window: none of it before.
    EXPECT_EQ(weekcollector::rolloutGrowth(cache.begin()->first, end, end.addSecs(60)), 0);

    // A resumed session goes on in its own file and a forked one starts a file of its own from
    // the parent's running total: each request is counted once.
    ASSERT_FALSE(runCodex({u"resume"_s, thread, u"And once more"_s}).isEmpty());
    ASSERT_FALSE(runCodex({u"fork"_s, thread, u"Fork it"_s}).isEmpty());
    end = QDateTime::currentDateTimeUtc().addSecs(60);
    weekcollector::scanRollouts(raw, codexHome + u"/sessions"_s, cache, before, end);
    ASSERT_EQ(cache.size(), 2u);
    asked = responsesAsked(service.requests());
    ASSERT_GE(asked, 3);
    EXPECT_EQ(raw.codexTokens, 220 * asked);
}

} // namespace
} // namespace orvane::test
