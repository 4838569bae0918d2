// Sharing one pipeline to a folder or GitHub, over a recording of the neighbours.
#include "pipelines/sharing/PipelineExport.h"

#include "FakeSharingNeighbours.h"
#include "persistence/PrivateTempFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::FakeSharingNeighbours;

TEST(PipelineExport, TheSuggestedNameAndWhichNamesMayBePublished)
{
    FakeSharingNeighbours fake;
    auto sharing = PipelineExport::make(fake, QStringLiteral("daily-check"));
    EXPECT_EQ(sharing->repository(), QStringLiteral("orvane-pipeline-daily-check"));
    EXPECT_TRUE(sharing->canPublish());

    const std::vector<std::pair<QString, bool>> names = {
        {"a-b_c.9", true},   {"  padded\t", true}, {"", false},      {" \t ", false}, {"two words", false},
        {"owner/repo", false}, {"naïve", false},  {"line\nbreak", false}, {"\nlead", false},
        // gh and git would read these as options or hidden folders.
        {"-R", false}, {" --public", false}, {".github", false}, {"..", false}, {"a.-b", true},
    };
    for (const auto& [name, valid] : names) {
        EXPECT_EQ(PipelineExport::isValidRepositoryName(name), valid) << name.toStdString();
        sharing->setRepository(name);
        EXPECT_EQ(sharing->canPublish(), valid) << name.toStdString();
    }
}

// Only an https address the engine names goes to the browser.
TEST(PipelineExport, OnlyHttpsAddressesOpenInTheBrowser)
{
    const std::vector<std::pair<const char*, bool>> addresses = {
        {"https://github.com/octo/pipes", true}, {"HTTPS://github.com/octo/pipes", true}, {"http://github.com/octo/pipes", false},
        {"file:///etc/passwd", false},           {"javascript:alert(1)", false},          {"ssh://git@github.com/o/p", false},
        {"https:///nohost", false},              {"", false},
    };
    for (const auto& [text, opens] : addresses)
        EXPECT_EQ(PipelineExport::opensInBrowser(QUrl(QString::fromUtf8(text))), opens) << text;
}

TEST(PipelineExport, SavingToAFolder)
{
    FakeSharingNeighbours fake;
    auto sharing = PipelineExport::make(fake, QStringLiteral("daily-check"));
    sharing->saveToFolder();
    EXPECT_EQ(fake.folderPanels, 1);
    EXPECT_EQ(fake.panelTexts, (std::pair<QString, QString>{"Export here", "The pipeline is written into a new folder named after it."}));
    EXPECT_TRUE(fake.exports.empty()) << "a cancelled panel changes nothing";
    EXPECT_FALSE(sharing->busy());

    fake.folderToChoose = QStringLiteral("/home/me/shared");
    sharing->saveToFolder();
    ASSERT_EQ(fake.exports.size(), 1u);
    EXPECT_EQ(fake.exports[0].pipelineID, QStringLiteral("daily-check"));
    EXPECT_EQ(fake.exports[0].destination, QStringLiteral("/home/me/shared"));
    EXPECT_TRUE(sharing->busy());
    EXPECT_FALSE(sharing->canPublish());
    fake.exports[0].done(QStringLiteral("/home/me/shared/daily-check"));
    EXPECT_FALSE(sharing->busy());
    EXPECT_EQ(sharing->result(), QStringLiteral("Saved to /home/me/shared/daily-check"));
    EXPECT_EQ(fake.revealed, std::vector<QString>{"/home/me/shared/daily-check"});

    const std::vector<std::pair<PipelineToolError, QString>> failures = {
        {PipelineToolError::message(QStringLiteral("It carries something that looks like an access key.")),
         "It carries something that looks like an access key."},
        {PipelineToolError{PipelineToolError::Stale{}}, "Someone changed this pipeline in the meantime."},
    };
    for (const auto& [error, text] : failures) {
        sharing->saveToFolder();
        EXPECT_EQ(sharing->result(), std::nullopt) << "the next action clears the earlier texts";
        fake.exports.back().done(std::unexpected(error));
        EXPECT_EQ(sharing->failure(), text);
        EXPECT_FALSE(sharing->busy());
    }
    EXPECT_EQ(fake.revealed.size(), 1u);
}

// Without the application's private folder nothing is staged in the shared /tmp instead: the
// publishing fails saying so, and nothing is exported.
TEST(PipelineExport, WithoutAPrivateFolderNothingIsStagedInTheSharedOne)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString blocked = test::makeTempDir(QStringLiteral("no-runtime")) + QStringLiteral("/file");
    test::writeFile(blocked, "x");
    qputenv("XDG_RUNTIME_DIR", blocked.toUtf8());
    const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("orvane-publish-*")}, QDir::Dirs);
    FakeSharingNeighbours fake;
    auto sharing = PipelineExport::make(fake, QStringLiteral("daily-check"));
    sharing->setRepository(QStringLiteral("my-pipes"));
    sharing->publish();
    const QStringList after = QDir(QDir::tempPath()).entryList({QStringLiteral("orvane-publish-*")}, QDir::Dirs);
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(fake.exports.empty());
    EXPECT_EQ(sharing->failure(), QStringLiteral("There is no private folder to prepare the repository in."));
    EXPECT_EQ(after, before);
}

TEST(PipelineExport, PublishingStagesTheExportAndRemovesItWhateverHappens)
{
    FakeSharingNeighbours fake;
    auto sharing = PipelineExport::make(fake, QStringLiteral("daily-check"));
    sharing->setRepository(QStringLiteral("  my-pipes  "));
    sharing->setPrivate(true);
    sharing->publish();
    sharing->setPrivate(false); // the flag as it was when publishing started counts
    ASSERT_EQ(fake.exports.size(), 1u);
    const QString staging = fake.exports[0].destination;
    EXPECT_TRUE(QFileInfo(staging).fileName().startsWith(QStringLiteral("orvane-publish-")));
    // Private: the application's own 0700 folder, never the shared /tmp, and 0700 itself.
    EXPECT_EQ(QFileInfo(staging).absolutePath(), PrivateTempFolder::path().value());
    EXPECT_TRUE(QFileInfo(staging).isDir());
    EXPECT_EQ(QFileInfo(staging).permissions() & 0x0077, 0);
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/daily-check")));
    test::writeFile(staging + QStringLiteral("/daily-check/pipeline.json"), "{}");
    fake.exports[0].done(staging + QStringLiteral("/daily-check"));
    ASSERT_EQ(fake.publishes.size(), 1u);
    EXPECT_EQ(fake.publishes[0].folder, staging + QStringLiteral("/daily-check"));
    EXPECT_EQ(fake.publishes[0].repository, QStringLiteral("my-pipes")) << "the blanks around the name are not sent";
    EXPECT_EQ(fake.publishes[0].visibility, EnginePipelines::Visibility::Private);
    EXPECT_TRUE(sharing->busy());
    fake.publishes[0].done(QUrl(QStringLiteral("https://github.com/octo/my-pipes")));
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_EQ(sharing->published(), QUrl(QStringLiteral("https://github.com/octo/my-pipes")));
    EXPECT_EQ(sharing->result(), QStringLiteral("Published privately. People you give access to can import it in Orvane."));
    EXPECT_FALSE(sharing->busy());

    // A folder export afterwards keeps the published link beside its own text.
    fake.folderToChoose = QStringLiteral("/home/me");
    sharing->saveToFolder();
    fake.exports.back().done(QStringLiteral("/home/me/daily-check"));
    EXPECT_EQ(sharing->result(), QStringLiteral("Saved to /home/me/daily-check"));
    EXPECT_EQ(sharing->published(), QUrl(QStringLiteral("https://github.com/octo/my-pipes")));

    // Publishing again clears the link; a public one says so.
    sharing->publish();
    EXPECT_EQ(sharing->published(), std::nullopt);
    fake.exports.back().done(QStringLiteral("/tmp/x/daily-check"));
    EXPECT_EQ(fake.publishes.back().visibility, EnginePipelines::Visibility::Public);
    fake.publishes.back().done(std::unexpected(PipelineToolError::message(QStringLiteral("gh: name already exists"))));
    EXPECT_EQ(sharing->failure(), QStringLiteral("gh: name already exists"));
    EXPECT_EQ(sharing->result(), std::nullopt);
}

TEST(PipelineExport, AFailedExportNeverPublishesAndLeavesNoStagingFolder)
{
    FakeSharingNeighbours fake;
    auto sharing = PipelineExport::make(fake, QStringLiteral("daily-check"));
    sharing->publish();
    const QString staging = fake.exports[0].destination;
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/daily-check")));
    sharing.reset(); // "Done" closed the sheet; the work still ends and cleans up
    fake.exports[0].done(std::unexpected(PipelineToolError::message(QStringLiteral("looks like an access key"))));
    EXPECT_TRUE(fake.publishes.empty());
    EXPECT_FALSE(QFileInfo::exists(staging));
}

} // namespace
} // namespace orvane
