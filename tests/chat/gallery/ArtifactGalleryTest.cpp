/*
 * Fills a temporary folder with files and checks how ArtifactGallery turns them into conversation
 * blocks and a summary line. The path is the same throughout: artifactFiles searches the folder,
 * artifactGallery puts images into one gallery block and other files into blocks of their own, and
 * artifactSummary counts what those blocks hold. A report manifest can change the order and the
 * title of the frames. Most expected texts are in English under the C locale, and one test
 * installs a translation.
 */
#include "chat/gallery/ArtifactGallery.h"
#include "model/chat/ArtifactRef.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Gives each test its own temporary folder, which starts without files.
class ArtifactGalleryTest : public ::testing::Test {
protected:
    ArtifactGalleryTest()
        : m_folder(makeTempDir(QStringLiteral("artifact-gallery")))
    {
    }
    // Creates the parent folders first, so a test can name a nested path directly. The default
    // content is one byte, for tests where the size doesn't matter.
    void put(const QString& relative, const QByteArray& bytes = "x") const
    {
        const QString path = m_folder + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, bytes);
    }
    [[nodiscard]] std::vector<ConversationBlock> gallery(const std::optional<ReportManifest>& manifest = std::nullopt) const
    {
        return ArtifactGallery::artifactGallery(u("run-7"), m_folder, manifest, QLocale::c());
    }
    static QStringList paths(const ConversationBlock& block)
    {
        QStringList out;
        for (const ArtifactRef& a : block.artifacts)
            out.append(a.relativePath);
        return out;
    }

    QString m_folder;
};

TEST_F(ArtifactGalleryTest, ReportFilesHiddenNamesAndPartialFilesGiveNothing)
{
    put(u("report.json"));
    put(u("report.html"));
    put(u(".hidden.png"));
    put(u(".cache/inside.png"));
    put(u("__pycache__/mod.pyc"));
    put(u("report.json/inner.png"));
    put(u("shot.png.part"));
    put(u("upload.tmp"));
    // The file name only ends in .DS_Store, and it is left out all the same.
    put(u("sub/foo.DS_Store"));
    EXPECT_TRUE(gallery().empty());
    EXPECT_EQ(ArtifactGallery::artifactSummary(gallery(), QLocale::c()), std::nullopt);
    EXPECT_TRUE(ArtifactGallery::artifactGallery(u("r"), m_folder + u("/missing"), std::nullopt).empty());
}

// The numbers are padded to two digits, so name order equals number order: shot-00 to shot-59 stay
// and shot-60 to shot-69 are dropped. The title counts the frames kept, not the files found.
TEST_F(ArtifactGalleryTest, SeventyScreenshotsKeepTheFirstSixtyByName)
{
    for (int i = 0; i < 70; ++i)
        put(QStringLiteral("shot-%1.png").arg(i, 2, 10, QLatin1Char('0')));
    const auto blocks = gallery();
    ASSERT_EQ(blocks.size(), 1U);
    EXPECT_EQ(blocks[0].id, u("gallery"));
    EXPECT_EQ(blocks[0].kind, ConversationBlock::Kind::Gallery);
    EXPECT_EQ(blocks[0].text, u("60 frames"));
    ASSERT_EQ(blocks[0].artifacts.size(), 60U);
    EXPECT_EQ(blocks[0].artifacts.front().relativePath, u("shot-00.png"));
    EXPECT_EQ(blocks[0].artifacts.back().relativePath, u("shot-59.png"));
    EXPECT_EQ(blocks[0].artifacts.front().runID, u("run-7"));
    // Frames carry no byte size, unlike the file blocks tested further down.
    EXPECT_EQ(blocks[0].artifacts.front().byteSize, std::nullopt);
    EXPECT_EQ(ArtifactGallery::artifactSummary(blocks, QLocale::c()), u("What the work produced: 60 frames"));
}

// The subfolder gives 59 files and b.log is the 60th, so c.log falls outside the limit. Files in
// "a" come before the files of the top folder that sort after it.
TEST_F(ArtifactGalleryTest, TheCutComesAfterTheWholeSearchInWalkOrder)
{
    for (int i = 0; i < 59; ++i)
        put(QStringLiteral("a/f%1.log").arg(i, 2, 10, QLatin1Char('0')));
    put(u("b.log"));
    put(u("c.log"));
    const QStringList files = ArtifactGallery::artifactFiles(m_folder);
    ASSERT_EQ(files.size(), 60);
    EXPECT_EQ(files.first(), u("a/f00.log"));
    EXPECT_EQ(files.last(), u("b.log"));
}

// The first item gives before.png and after.png. In the second, gone.png doesn't exist and is
// skipped, while before.png is listed again. The images that the manifest doesn't name, a.png and
// z.png, follow by name, which makes five frames.
TEST_F(ArtifactGalleryTest, ManifestFramesComeFirstInItsOrder)
{
    put(u("a.png"));
    put(u("after.png"));
    put(u("before.png"));
    put(u("z.png"));
    const auto manifest = ReportManifest::decode(R"({"format":"photos","items":[
        {"caption":"Header","before":"before.png","after":"after.png"},
        {"before":"gone.png","after":"before.png"}]})");
    ASSERT_TRUE(manifest);
    const auto blocks = gallery(manifest);
    ASSERT_EQ(blocks.size(), 1U);
    EXPECT_EQ(blocks[0].text, u("Before and after"));
    EXPECT_EQ(paths(blocks[0]), (QStringList{u("before.png"), u("after.png"), u("before.png"), u("a.png"), u("z.png")}));

    // Only the format changes, so the frames are the same and the title falls back to the count.
    // The repeated before.png counts twice.
    auto notes = *manifest;
    notes.format = ReportManifest::Format::Notes;
    EXPECT_EQ(gallery(notes)[0].text, u("5 frames"));
}

// The file itself counts as a level: three folders and a file are found, four folders and a file
// are not.
TEST_F(ArtifactGalleryTest, SearchesFourLevelsDeep)
{
    put(u("one/two/three/found.png"));
    put(u("one/two/three/four/lost.png"));
    EXPECT_EQ(ArtifactGallery::artifactFiles(m_folder), QStringList{u("one/two/three/found.png")});
}

TEST_F(ArtifactGalleryTest, NamesSortByCodePoint)
{
    put(u("b.png"));
    put(u("B.png"));
    put(u("a.png"));
    put(u("Z.png"));
    EXPECT_EQ(ArtifactGallery::artifactFiles(m_folder), (QStringList{u("B.png"), u("Z.png"), u("a.png"), u("b.png")}));
    // A character beyond the basic plane sorts after every one inside it.
    EXPECT_TRUE(ArtifactGallery::codePointLess(u("\uFF5E"), u("\U0001F600")));
    // In UTF-16 the emoji starts with the surrogate 0xD83D, which is below 0xFF5E, so comparing
    // code units would put it first. By code point 0x1F600 is above 0xFF5E, and it must sort last.
    EXPECT_FALSE(ArtifactGallery::codePointLess(u("\U0001F600"), u("\uFF5E")));
    EXPECT_TRUE(ArtifactGallery::codePointLess(u("ab"), u("abc")));
}

// Blocks are grouped by kind before name: the video, the document, the two logs and then the
// unknown type. Inside a kind the names decide, so build.log precedes trace.log although it was
// written later.
TEST_F(ArtifactGalleryTest, OtherFilesBecomeFileBlocksByKind)
{
    put(u("trace.log"), "12345");
    put(u("build.log"), "123");
    put(u("demo.mp4"), "1234567");
    put(u("notes/readme.md"));
    put(u("data.bin"));
    const auto blocks = gallery();
    ASSERT_EQ(blocks.size(), 5U);
    QStringList ids;
    for (const ConversationBlock& b : blocks) {
        EXPECT_EQ(b.kind, ConversationBlock::Kind::File);
        EXPECT_TRUE(b.text.isEmpty());
        ASSERT_EQ(b.artifacts.size(), 1U);
        // The relative path serves as the block's id, which keeps ids apart for files of the same
        // name in different folders.
        EXPECT_EQ(b.artifacts[0].relativePath, b.id);
        ids.append(b.id);
    }
    EXPECT_EQ(ids, (QStringList{u("demo.mp4"), u("notes/readme.md"), u("build.log"), u("trace.log"), u("data.bin")}));
    EXPECT_EQ(blocks[0].artifacts[0].kind, ArtifactRef::Kind::Video);
    EXPECT_EQ(blocks[0].artifacts[0].byteSize, 7);
    EXPECT_EQ(blocks[1].artifacts[0].displayName, u("readme.md"));
    EXPECT_EQ(blocks[3].artifacts[0].byteSize, 5);
    EXPECT_EQ(ArtifactGallery::artifactSummary(blocks, QLocale::c()), u("What the work produced: 5 files"));
}

TEST_F(ArtifactGalleryTest, SummaryCountsOnlyTheFirstGalleryWithArtifacts)
{
    ConversationBlock emptyGallery;
    emptyGallery.kind = ConversationBlock::Kind::Gallery;
    ConversationBlock file;
    file.kind = ConversationBlock::Kind::File;
    // A gallery without artifacts counts as nothing, so alone it gives no summary, and next to a
    // file it adds no "0 frames" part.
    EXPECT_EQ(ArtifactGallery::artifactSummary({emptyGallery}, QLocale::c()), std::nullopt);
    EXPECT_EQ(ArtifactGallery::artifactSummary({emptyGallery, file}, QLocale::c()), u("What the work produced: 1 files"));

    put(u("a.png"));
    put(u("b.log"));
    EXPECT_EQ(ArtifactGallery::artifactSummary(gallery(), QLocale::c()), u("What the work produced: 1 frames, 1 files"));
}

// Ukrainian has three forms for these counts: 1 takes the singular, 3 and 22 the form for few, and
// 11 the form for many, although it ends in 1.
TEST_F(ArtifactGalleryTest, CountsTakeThePluralFormOfTheInterfaceLanguage)
{
    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(u(":/i18n/chat_side_uk.qm")));
    QCoreApplication::installTranslator(&ukrainian);
    const QLocale uk(QLocale::Ukrainian, QLocale::Ukraine);
    EXPECT_EQ(ArtifactGallery::framesText(1, uk), u("1 кадр"));
    EXPECT_EQ(ArtifactGallery::framesText(3, uk), u("3 кадри"));
    EXPECT_EQ(ArtifactGallery::framesText(11, uk), u("11 кадрів"));
    EXPECT_EQ(ArtifactGallery::filesText(22, uk), u("22 файли"));
    // The other tests compare English texts in the same process, so the translation must not stay
    // installed.
    QCoreApplication::removeTranslator(&ukrainian);
}

} // namespace
} // namespace orvane::test
