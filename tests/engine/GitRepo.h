#pragma once

#include "EngineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvane::test {

// A real git repository in a temporary folder, driven through the process runner off the
// main thread. Every call must succeed unless it says otherwise.
class GitRepo final {
public:
    // A repository with one commit of "a.txt" on "main".
    explicit GitRepo(const QString& name)
        : m_path(QDir(makeTempDir(name)).canonicalPath())
    {
        git({"init", "-q", "-b", "main"});
        git({"config", "user.email", "test@example.com"});
        git({"config", "user.name", "Test"});
        git({"config", "commit.gpgsign", "false"});
        write("a.txt", "one\ntwo\nthree\n");
        commitAll("first");
    }

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] QString file(const QString& relative) const { return m_path + u'/' + relative; }

    // Runs git with the arguments in `folder` (the repository when empty).
    QString git(const QStringList& args, const QString& folder = {}) const
    {
        const CommandResult r = run(args, folder);
        EXPECT_EQ(r.exitCode, 0) << "git " << args.join(u' ').toStdString() << ": " << r.stderr.toStdString();
        return r.stdout;
    }
    [[nodiscard]] CommandResult run(const QStringList& args, const QString& folder = {}) const
    {
        return runOffMain({.script = QStringLiteral("git \"$@\""),
                           .args = args,
                           .cwd = folder.isEmpty() ? m_path : folder,
                           .timeout = 60});
    }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString target = file(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeFile(target, bytes);
    }
    void commitAll(const QString& message) const
    {
        git({"add", "-A"});
        git({"commit", "-q", "-m", message});
    }
    [[nodiscard]] QString head(const QString& ref = QStringLiteral("HEAD")) const { return git({"rev-parse", ref}); }
    // A hook of the repository (shared by its worktrees).
    void hook(const QString& name, const QByteArray& body) const
    {
        const QString hooks = QDir(m_path).filePath(git({"rev-parse", "--git-common-dir"})) + QStringLiteral("/hooks");
        QDir().mkpath(hooks);
        const QString target = hooks + u'/' + name;
        writeFile(target, "#!/bin/sh\n" + body);
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
    }

private:
    QString m_path;
};

} // namespace orvane::test
