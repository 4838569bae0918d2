#pragma once

// The user's Codex configuration that the engine's runs and the application's are held to
// alike (fixtures/engine/codex-user-config.toml: a provider, secrets, trusted projects, a tool
// server), and the options a `codex exec` that does not read it gets in its place
// (codex-user-config.options, one a line).
#include "support/TestSupport.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvane::test {

[[nodiscard]] inline QString codexFixture(const char* name)
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/") + QString::fromUtf8(name);
}

// A fresh Codex home holding the fixture as its config.toml.
[[nodiscard]] inline QString codexHomeWithUserConfig()
{
    const QString home = makeTempDir(QStringLiteral("codex-home"));
    writeFile(home + QStringLiteral("/config.toml"), readFile(codexFixture("codex-user-config.toml")));
    return home;
}

[[nodiscard]] inline QStringList codexUserOptions()
{
    return QString::fromUtf8(readFile(codexFixture("codex-user-config.options"))).split(u'\n', Qt::SkipEmptyParts);
}

// The reader of this checkout's engine.
[[nodiscard]] inline QString engineCodexReader()
{
    return QDir::cleanPath(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine/lib/codex_config.py"));
}

// Codex's arguments, one a line as a stand-in wrote them, begin "exec --ignore-user-config",
// then the fixture's options (`withSettings`, else none), then `next`, the run's own first one.
[[nodiscard]] inline ::testing::AssertionResult startsWithTheUsersSettings(const QString& written, const QString& next,
                                                                           bool withSettings = true)
{
    const QStringList args = written.split(u'\n', Qt::SkipEmptyParts);
    QStringList expected{QStringLiteral("exec"), QStringLiteral("--ignore-user-config")};
    if (withSettings)
        expected << codexUserOptions();
    expected << next;
    if (args.mid(0, expected.size()) != expected)
        return ::testing::AssertionFailure() << "Codex was given:\n" << written.toStdString();
    if (written.contains(QStringLiteral("sk-secret")) || written.contains(QStringLiteral("projects"))
        || written.contains(QStringLiteral("mcp_servers")))
        return ::testing::AssertionFailure() << "a secret, a trust decision or a tool server in:\n" << written.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace orvane::test
