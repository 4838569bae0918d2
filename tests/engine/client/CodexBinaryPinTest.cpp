#include "engine/client/CodexBinaryPin.h"
#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::u;

QString fakeCodex(const QString& folder, const QByteArray& says, bool executable = true)
{
    const QString path = folder + u("/codex");
    test::writeFile(path, "#!/bin/sh\necho " + says + "\n");
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, permissions);
    return path;
}

QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(CodexBinaryPin, LinksTheFirstCodexOutsideItsOwnFolder)
{
    const QString root = test::makeTempDir(QStringLiteral("pin"));
    const QString pinned = root + u("/codex-bin");
    const QString old = root + u("/old");
    const QString skipped = root + u("/skipped");
    const QString found = root + u("/found");
    const QString later = root + u("/later");
    fakeCodex(old, "old");
    // Not executable, and a folder named codex: neither is a codex command line.
    fakeCodex(skipped, "not executable", false);
    QDir().mkpath(skipped + u("/codex"));
    const QString wanted = fakeCodex(found, "found");
    fakeCodex(later, "later");
    // A stale link from an earlier run sits in the pinned folder, which is itself on PATH.
    QDir().mkpath(pinned);
    QFile::link(old + u("/codex"), pinned + u("/codex"));

    const QString path = pinned + u(":/nonexistent:") + skipped + u(":") + found + u(":") + later;
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(path, pinned), pinned + u(":") + path);
    EXPECT_EQ(QFileInfo(pinned + u("/codex")).symLinkTarget(), wanted);
    EXPECT_EQ(leftovers(pinned), QStringList{u("codex")});

    // Children started with the pinned PATH run the pinned codex.
    const CommandResult r = test::runOffMain({.script = u("codex"), .extraEnv = {{u("PATH"), pinned + u(":/usr/bin:/bin")}}, .timeout = 20});
    EXPECT_EQ(r.stdout, u("found"));
}

TEST(CodexBinaryPin, LeavesThePathAloneWhenNothingIsFoundOrTheLinkFails)
{
    const QString root = test::makeTempDir(QStringLiteral("pin"));
    const QString found = root + u("/found");
    fakeCodex(found, "found");

    const QString nowhere = root + u("/empty:/nonexistent");
    const QString pinned = root + u("/codex-bin");
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(nowhere, pinned), nowhere);
    EXPECT_FALSE(QFileInfo::exists(pinned + u("/codex")));

    // A folder in the link's place cannot be replaced by the link.
    const QString blocked = root + u("/blocked");
    QDir().mkpath(blocked + u("/codex/inside"));
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(found, blocked), found);
    EXPECT_EQ(leftovers(blocked), QStringList{u("codex")});

    // A file where the pinned folder should be.
    const QString file = root + u("/file");
    test::writeFile(file, "x");
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(found, file), found);
}

TEST(CodexBinaryPin, LocatorNeverSeesThePinnedFolder)
{
    const QString root = test::makeTempDir(QStringLiteral("pin"));
    const QString pinned = root + u("/codex-bin");
    QString seen;
    const QString path = pinned + u(":/a:") + pinned + u("/:/b");
    const QString result = CodexBinaryPin::pinCodexBinary(path, pinned, [&](const QString& p) -> std::optional<QString> {
        seen = p;
        return std::nullopt;
    });
    EXPECT_EQ(seen, u("/a:/b"));
    EXPECT_EQ(result, path);
}

} // namespace
