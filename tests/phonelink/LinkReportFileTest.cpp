/*
 * Builds a report folder on disk, with links, a named pipe and files beside it, and checks which
 * relative paths resolve to a file inside it. A refused path comes back as nullopt, an accepted
 * one as an absolute path with links followed. The second test needs no disk: it cuts a reference
 * into its root and the path below it.
 */
#include "phonelink/LinkReportFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace orvane;
using orvane::test::u;

namespace {

// A failed ASSERT here leaves this helper, not the calling test, which then runs on without the
// file.
void reportFileWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(LinkReportFile, OnlyRegularFilesInsideTheReportFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Accepted paths come back with links followed, so the base must be free of links too, or the
    // comparisons below would fail where the temp folder is itself reached through one.
    const QString base = QFileInfo(temp.path()).canonicalFilePath();
    const QString report = base + u("/run-2026-12-29");
    reportFileWrite(report + u("/index.html"), "<img src=\"img/a..b.png\">");
    reportFileWrite(report + u("/img/a..b.png"), "png");
    reportFileWrite(report + u("/a b.txt"), "x");
    reportFileWrite(base + u("/secret.txt"), "key");
    // The sibling's name starts with the report folder's whole name, so a prefix comparison
    // without the closing slash would count it as inside.
    reportFileWrite(base + u("/run-2026-12-29-other/x.txt"), "x");
    QDir().mkpath(report + u("/folder"));
    ASSERT_TRUE(QFile::link(base + u("/secret.txt"), report + u("/leak.txt")));
    ASSERT_TRUE(QFile::link(base, report + u("/up")));
    ASSERT_TRUE(QFile::link(report + u("/index.html"), report + u("/home.html")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(report + u("/pipe")).constData(), 0600), 0);

    const struct {
        const char* relative;
        const char* resolved; // under the report folder; nullptr: refused
    } cases[] = {
        {"index.html", "/index.html"},
        {"img/a..b.png", "/img/a..b.png"},
        {"a b.txt", "/a b.txt"},
        {"home.html", "/index.html"}, // a link that stays inside is followed
        {"leak.txt", nullptr},
        {"up/secret.txt", nullptr},
        {"../secret.txt", nullptr},
        {"img/../index.html", nullptr},
        {"../run-2026-12-29-other/x.txt", nullptr},
        {"./index.html", nullptr},
        {"img//a..b.png", nullptr},
        {"folder", nullptr},
        {"pipe", nullptr},
        {"missing.png", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto resolved = LinkReportFile::resolve(report, u(c.relative));
        if (c.resolved)
            EXPECT_EQ(resolved, report + u(c.resolved)) << c.relative;
        else
            EXPECT_EQ(resolved, std::nullopt) << c.relative;
    }
    EXPECT_EQ(LinkReportFile::resolve(report, base + u("/secret.txt")), std::nullopt);
    EXPECT_EQ(LinkReportFile::resolve(base + u("/gone"), u("index.html")), std::nullopt);
}

TEST(LinkReportFile, SplitsARootReferenceFromItsPath)
{
    using P = std::pair<QString, QString>;
    // The first slash divides: rep:AbCd/x gives rep:AbCd and x, and later slashes stay in the
    // path. An empty id or an empty path gives nullopt.
    const struct {
        const char* reference;
        std::optional<P> parts;
    } cases[] = {
        {"rep:AbCdEfGhIjKlMn_-/img/a.png", P{u("rep:AbCdEfGhIjKlMn_-"), u("img/a.png")}},
        {"rep:AbCd/x", P{u("rep:AbCd"), u("x")}},
        {"rep:AbCd", std::nullopt},
        {"rep:AbCd/", std::nullopt},
        {"rep:/x", std::nullopt},
        {"art:AbCd/x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkReportFile::split(u(c.reference)), c.parts) << c.reference;
}
