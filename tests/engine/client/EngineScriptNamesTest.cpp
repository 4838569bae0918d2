#include "SourceTree.h"
#include "engine/files/InstanceNames.h"
#include "EngineTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The engine's scripts and the application must name a project's instance folder alike,
// or neither finds the other's files.
TEST(EngineScriptNames, InstanceNamesMatchTheApplication)
{
    const QString base = test::makeTempDir(QStringLiteral("names"));
    const QStringList names{
        QStringLiteral("My Project (beta)"), QStringLiteral("--a__b--"), QStringLiteral("Проєкт"),
        QStringLiteral("cafe\u0301x"), QStringLiteral("caf\u00e9"), QStringLiteral("emoji 👍🏽 app"),
        QStringLiteral("quote ' and \" $HOME `x`"), QStringLiteral("a.b c"),
    };
    QStringList asked;
    for (const QString& name : names) {
        const QString folder = base + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        asked << folder << folder + QStringLiteral("/") << folder + QStringLiteral("/missing/..");
    }
    // A folder reached through a link, and one that does not exist.
    const QString link = base + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/a.b c"), link));
    asked << link << base + QStringLiteral("/not here/x");

    const CommandResult result = test::runOffMain(RunRequest{
        .script = QStringLiteral(". \"$1\" && shift && for p in \"$@\"; do instance_name \"$p\"; echo; done"),
        .args = QStringList{test::engineResource() + QStringLiteral("/lib/engine-common.sh")} + asked,
        .timeout = 600,
    });
    ASSERT_EQ(result.exitCode, 0) << result.stderr.toStdString();
    const QStringList answers = result.stdout.split(QLatin1Char('\n'));
    ASSERT_EQ(answers.size(), asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i)
        EXPECT_EQ(answers.at(i), InstanceNames::instanceName(asked.at(i))) << asked.at(i).toStdString();
}

} // namespace
} // namespace orvane
