#include "model/chat/ArtifactRef.h"
#include "phonelink/projection/LinkProjection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace orvane;
using orvane::test::u;

namespace {

void plantFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The phone is handed references, never paths; the table behind them holds the paths.
TEST(LinkProjectionFiles, NamedFilesGetOneReferencePerChatAndPath)
{
    const QString root = test::makeTempDir(u("projection-named"));
    plantFile(root + u("/notes.md"), "12345");
    QDir().mkpath(root + u("/docs"));
    const QUuid chatA = QUuid::fromString(u("11111111-2222-4333-8444-555555555555"));
    const QUuid chatB = QUuid::fromString(u("99999999-2222-4333-8444-555555555555"));
    LinkProjection projection;
    const FileDTO first = projection.linkFileDTO(root + u("/notes.md"), chatA);
    const FileDTO again = projection.linkFileDTO(root + u("/notes.md"), chatA);
    const FileDTO other = projection.linkFileDTO(root + u("/notes.md"), chatB);
    ASSERT_TRUE(first.ref);
    EXPECT_EQ(first.ref, again.ref);
    EXPECT_NE(first.ref, other.ref);
    EXPECT_TRUE(first.ref->startsWith(u("lnk:11111111-2222-4333-8444-555555555555:")));
    EXPECT_EQ(first.ref->size(), 4 + 36 + 1 + 20);
    EXPECT_FALSE(first.ref->contains(u("notes"))) << "no path on the phone";
    EXPECT_EQ(first.name, u("notes.md"));
    EXPECT_EQ(first.size, 5);
    EXPECT_EQ(projection.files.value(*first.ref), root + u("/notes.md"));

    const FileDTO folder = projection.linkFileDTO(root + u("/docs"), chatA);
    EXPECT_EQ(folder.name, u("docs/"));
    EXPECT_EQ(folder.kind, u("document"));
    EXPECT_FALSE(folder.size);
    // Gone by the time it is projected: still a reference, opening it fails later.
    const FileDTO gone = projection.linkFileDTO(root + u("/gone.png"), chatA);
    ASSERT_TRUE(gone.ref);
    EXPECT_EQ(gone.kind, u("image"));
    EXPECT_FALSE(gone.size);
    EXPECT_TRUE(projection.files.contains(*gone.ref));
}

TEST(LinkProjectionFiles, OnlyArtifactsInsideTheReportsFolderCanBeFetched)
{
    const QString state = test::makeTempDir(u("projection-artifacts"));
    const QString reports = state + u("/reports");
    plantFile(reports + u("/run-1/out/shot.png"), "png!");
    plantFile(state + u("/secret.txt"), "no");
    QFile::link(state + u("/secret.txt"), reports + u("/run-1/link.txt"));
    const auto artifact = [](const char* path, std::optional<qint64> size) {
        ArtifactRef ref;
        ref.runID = u("run-1");
        ref.relativePath = u(path);
        ref.displayName = u("Shown name");
        ref.byteSize = size;
        ref.kind = ArtifactRef::Kind::Image;
        return ref;
    };
    LinkProjection projection;
    const FileDTO shot = projection.artifactFileDTO(artifact("out/shot.png", std::nullopt), reports);
    EXPECT_EQ(shot.ref, u("art:run-1/out/shot.png"));
    EXPECT_EQ(shot.name, u("Shown name"));
    EXPECT_EQ(shot.kind, u("image"));
    EXPECT_EQ(shot.size, 4);
    EXPECT_EQ(QFileInfo(projection.files.value(*shot.ref)).canonicalFilePath(),
              QFileInfo(reports + u("/run-1/out/shot.png")).canonicalFilePath());

    const struct {
        const char* path;
        std::optional<qint64> size;
    } refused[] = {{"../../secret.txt", std::nullopt}, {"link.txt", std::nullopt}, {"/etc/hosts", std::nullopt},
                   {"missing.png", 77}};
    for (const auto& c : refused) {
        const FileDTO file = projection.artifactFileDTO(artifact(c.path, c.size), reports);
        EXPECT_FALSE(file.ref) << c.path;
        EXPECT_EQ(file.size, c.size) << c.path;
    }
    EXPECT_EQ(projection.files.size(), 1);
}

TEST(LinkProjectionFiles, ALaterTableWinsWhenMerged)
{
    LinkProjection tables;
    int ran = 0;
    tables.actions.insert(u("stop:1"), [&](std::optional<QJsonValue>, LinkProjection::Answer answer) {
        ran = 1;
        answer(std::nullopt);
    });
    tables.files.insert(u("att:1"), u("/old"));
    tables.files.insert(u("att:2"), u("/kept"));
    tables.reports.insert(u("r1"), LinkReportTarget{std::nullopt, u("/old.html"), u("Old"), std::nullopt, std::nullopt});
    LinkProjection page;
    page.actions.insert(u("stop:1"), [&](std::optional<QJsonValue>, LinkProjection::Answer answer) {
        ran = 2;
        answer(std::nullopt);
    });
    page.files.insert(u("att:1"), u("/new"));
    page.reports.insert(u("r1"), LinkReportTarget{std::nullopt, u("/new.html"), u("New"), std::nullopt, std::nullopt});
    tables.merge(page);
    tables.actions.value(u("stop:1"))(std::nullopt, [](std::optional<LinkError>) {});
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(tables.files.value(u("att:1")), u("/new"));
    EXPECT_EQ(tables.files.value(u("att:2")), u("/kept"));
    EXPECT_EQ(tables.reports.value(u("r1")).title, u("New"));
}
