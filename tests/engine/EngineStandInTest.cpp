/*
 * Asks the shell function instance_name in lib/engine-common.sh and SupervisorClient::instanceName
 * for the name of the same path, and expects equal answers. No expected name is written down, so a
 * rule changed on both sides alike still passes. The first loop covers existing folders with
 * awkward names, the second a link and a path that does not exist.
 */
#include "EngineTestSupport.h"
#include "engine/SupervisorClient.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane {
namespace {

QString engineResource()
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine");
}

// The engine's scripts and the application must name a project's instance folder alike,
// or neither finds the other's files.
TEST(EngineStandIn, InstanceNamesMatchTheApplication)
{
    const QString base = test::makeTempDir(QStringLiteral("names"));
    // One accented name is built with a combining mark, the other with a single precomposed
    // letter. The name with quotes, $HOME and backticks is passed as an argument, so the shell
    // does not expand it.
    const QStringList names{
        QStringLiteral("My Project (beta)"), QStringLiteral("--a__b--"), QStringLiteral("Проєкт"),
        QStringLiteral("cafe\u0301x"), QStringLiteral("caf\u00e9"), QStringLiteral("emoji 👍🏽 app"),
        QStringLiteral("quote ' and \" $HOME `x`"), QStringLiteral("a.b c"),
    };
    for (const QString& name : names) {
        const QString folder = base + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        // "missing" is not created, so the last spelling means the same folder only when ".." is
        // folded as text.
        for (const QString& asked : {folder, folder + QStringLiteral("/"), folder + QStringLiteral("/missing/..")}) {
            const CommandResult result = test::runOffMain(RunRequest{
                .script = QStringLiteral(". \"$1\" && instance_name \"$2\""),
                .args = {engineResource() + QStringLiteral("/lib/engine-common.sh"), asked},
                .timeout = 20,
            });
            ASSERT_EQ(result.exitCode, 0) << result.stderr.toStdString();
            EXPECT_EQ(result.stdout, SupervisorClient::instanceName(asked)) << asked.toStdString();
        }
    }
    // A folder reached through a link, and one that does not exist.
    const QString link = base + QStringLiteral("/link");
    // The link's target is a folder the first loop created, so this part has to come after it.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/a.b c"), link));
    for (const QString& asked : {link, base + QStringLiteral("/not here/x")}) {
        const CommandResult result = test::runOffMain(RunRequest{
            .script = QStringLiteral(". \"$1\" && instance_name \"$2\""),
            .args = {engineResource() + QStringLiteral("/lib/engine-common.sh"), asked},
            .timeout = 20,
        });
        EXPECT_EQ(result.stdout, SupervisorClient::instanceName(asked)) << asked.toStdString();
    }
}

} // namespace
} // namespace orvane
