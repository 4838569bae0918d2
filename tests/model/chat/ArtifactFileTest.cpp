#include "model/chat/ArtifactRef.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// runs/
//   run-1/ shot.png, ..x, .hidden/a.txt, sub/b.txt, escape -> outside/secret.txt, up -> runs/run-2
//   run-2/ c.txt
//   .dot/ d.txt
//   top.txt
//   linked-run -> elsewhere/   (a run folder that is a link out of the root)
// outside/secret.txt
// elsewhere/e.txt
class ArtifactFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = test::makeTempDir(QStringLiteral("artifacts"));
        m_root = m_base + QStringLiteral("/runs");
        for (const char* file : {"run-1/shot.png", "run-1/..x", "run-1/.hidden/a.txt", "run-1/sub/b.txt",
                                 "run-2/c.txt", ".dot/d.txt", "top.txt"})
            test::writeFile(m_root + QLatin1Char('/') + QLatin1String(file), "x");
        test::writeFile(m_base + QStringLiteral("/outside/secret.txt"), "secret");
        test::writeFile(m_base + QStringLiteral("/elsewhere/e.txt"), "e");
        ASSERT_TRUE(QFile::link(m_base + QStringLiteral("/outside/secret.txt"), m_root + QStringLiteral("/run-1/escape")));
        ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/run-2"), m_root + QStringLiteral("/run-1/up")));
        ASSERT_TRUE(QFile::link(m_base + QStringLiteral("/elsewhere"), m_root + QStringLiteral("/linked-run")));
    }

    [[nodiscard]] std::optional<QString> resolve(const char* runID, const char* relativePath, const QString& root) const
    {
        ArtifactRef ref;
        ref.runID = QString::fromUtf8(runID);
        ref.relativePath = QString::fromUtf8(relativePath);
        return ref.fileURL(root);
    }

    QString m_base;
    QString m_root;
};

} // namespace

TEST_F(ArtifactFile, Containment)
{
    const struct {
        const char* runID;
        const char* relativePath;
        const char* expected; // relative to the root; nullptr: refused
    } cases[] = {
        {"run-1", "shot.png", "run-1/shot.png"},
        {"run-1", "sub/b.txt", "run-1/sub/b.txt"},
        {"run-1", "..x", "run-1/..x"},                 // a piece that merely starts with ".."
        {"run-1", ".hidden/a.txt", "run-1/.hidden/a.txt"}, // a leading "." piece passes
        {"run-1", "./shot.png", "run-1/shot.png"},
        {"", "top.txt", "top.txt"},                     // the root itself as the run folder
        {"", "run-2/c.txt", "run-2/c.txt"},
        {"run-1", "", nullptr},
        {"run-1", "/etc/passwd", nullptr},
        {"run-1", "../run-2/c.txt", nullptr},
        {"run-1", "sub/../shot.png", nullptr},
        {"..", "runs/top.txt", nullptr},
        {".dot", "d.txt", nullptr},
        {".", "top.txt", nullptr},
        {"run-1/sub", "b.txt", nullptr},
        {"run-1", "missing.txt", nullptr},
        {"run-1", ".", nullptr},                        // resolves to the run folder itself
        {"run-1", "sub", "run-1/sub"},                  // a folder inside the run is something that exists
        {"run-1", "escape", nullptr},                   // a link out of the root
        {"run-1", "up/c.txt", nullptr},                 // inside the root, but outside its run
        {"linked-run", "e.txt", nullptr},               // the run folder itself leads out of the root
    };
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    for (const auto& c : cases) {
        const auto got = resolve(c.runID, c.relativePath, m_root);
        if (c.expected)
            EXPECT_EQ(got, canonicalRoot + QLatin1Char('/') + QLatin1String(c.expected))
                << c.runID << " " << c.relativePath;
        else
            EXPECT_FALSE(got.has_value()) << c.runID << " " << c.relativePath << " gave " << got->toStdString();
    }
}

TEST_F(ArtifactFile, ARootReachedThroughALinkResolves)
{
    const QString alias = m_base + QStringLiteral("/alias");
    ASSERT_TRUE(QFile::link(m_root, alias));
    EXPECT_EQ(resolve("run-1", "shot.png", alias), QFileInfo(m_root).canonicalFilePath() + QStringLiteral("/run-1/shot.png"));
    EXPECT_FALSE(resolve("run-1", "escape", alias));
}

TEST_F(ArtifactFile, AMissingRootRefusesEverything)
{
    // A root that cannot be resolved must never act as an empty prefix.
    EXPECT_FALSE(resolve("run-1", "shot.png", m_base + QStringLiteral("/gone")));
    EXPECT_FALSE(resolve("", "secret.txt", QString()));
}
