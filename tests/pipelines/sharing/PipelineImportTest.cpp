// Where an import stands and what it asks of the engine, over a recording of the neighbours.
#include "pipelines/sharing/PipelineImport.h"

#include "FakeSharingNeighbours.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Stage = PipelineImport::Stage;
using test::FakeSharingNeighbours;
using test::samplePreview;

TEST(PipelineImport, FetchTrimsTheAddressAndLeavesABlankFolderOut)
{
    FakeSharingNeighbours fake;
    auto import = PipelineImport::make(fake);
    import->setSource(QStringLiteral(" \t "));
    EXPECT_FALSE(import->canFetch());
    import->fetch();
    import->setSource(QStringLiteral("\n"));
    EXPECT_TRUE(import->canFetch()) << "a pasted line break enables the button";
    import->fetch();
    EXPECT_TRUE(fake.fetches.empty()) << "but fetch trims it away and does nothing";
    EXPECT_EQ(import->stage(), Stage::Address);

    import->setSource(QStringLiteral("  octo/pipes\n"));
    import->setSubfolder(QStringLiteral(" \t "));
    import->fetch();
    ASSERT_EQ(fake.fetches.size(), 1u);
    EXPECT_EQ(fake.fetches[0].source, QStringLiteral("octo/pipes"));
    EXPECT_EQ(fake.fetches[0].folder, std::nullopt);
    EXPECT_EQ(import->stage(), Stage::Fetching);
    EXPECT_FALSE(import->canFetch());
    import->fetch();
    EXPECT_EQ(fake.fetches.size(), 1u) << "no second download while one runs";

    fake.fetches[0].done(samplePreview());
    EXPECT_EQ(import->stage(), Stage::Preview);
    EXPECT_EQ(import->preview(), samplePreview());
}

TEST(PipelineImport, FailedFetchesReturnToTheFormWithTheirText)
{
    struct Case {
        PipelineImportFailure failure;
        std::optional<QString> text;
        std::vector<QString> candidates;
    };
    const std::vector<Case> cases = {
        {{PipelineImportFailure::Several{{"a", "b/c"}}}, std::nullopt, {"a", "b/c"}},
        {{PipelineImportFailure::Several{{}}}, std::nullopt, {}},
        {{PipelineImportFailure::Download{"fatal: unable to access"}}, "Could not download it: fatal: unable to access", {}},
        {{PipelineImportFailure::BadAddress{}},
         "That is not an address I can read. Give it as owner/repository or as a link to the repository on github.com.",
         {}},
        {{PipelineImportFailure::NotFound{}}, "There is no pipeline.json there.", {}},
        {{PipelineImportFailure::Rejected{}}, "The audit rejected it.", {}},
        {{PipelineImportFailure::Other{"engine not found"}}, "engine not found", {}},
    };
    for (const auto& c : cases) {
        FakeSharingNeighbours fake;
        auto import = PipelineImport::make(fake);
        QSignalSpy focus(import.get(), &PipelineImport::addressShown);
        import->setSource(QStringLiteral("octo/pipes"));
        import->setSubfolder(QStringLiteral("x"));
        import->fetch();
        ASSERT_EQ(fake.fetches.size(), 1u);
        fake.fetches[0].done(std::unexpected(c.failure));
        EXPECT_EQ(import->stage(), Stage::Address);
        EXPECT_EQ(import->failure(), c.text);
        EXPECT_EQ(import->candidates(), c.candidates);
        EXPECT_EQ(import->source(), QStringLiteral("octo/pipes")) << "what was typed stays";
        EXPECT_EQ(import->subfolder(), QStringLiteral("x"));
        EXPECT_EQ(focus.count(), 1) << "the address field takes the focus again";
    }
}

TEST(PipelineImport, ACandidateReplacesTheFolderAndFetchesAtOnce)
{
    FakeSharingNeighbours fake;
    auto import = PipelineImport::make(fake);
    import->setSource(QStringLiteral("octo/pipes"));
    import->setSubfolder(QStringLiteral("typed"));
    import->fetch();
    fake.fetches[0].done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Download{"x"}}));
    import->fetch();
    fake.fetches[1].done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Several{{"a", "b"}}}));
    EXPECT_EQ(import->failure(), std::nullopt) << "a new fetch clears the old failure";

    import->chooseCandidate(QStringLiteral("b"));
    ASSERT_EQ(fake.fetches.size(), 3u);
    EXPECT_EQ(fake.fetches[2].folder, QStringLiteral("b"));
    EXPECT_EQ(import->subfolder(), QStringLiteral("b"));
    EXPECT_TRUE(import->candidates().empty());
    EXPECT_EQ(import->stage(), Stage::Fetching);
}

TEST(PipelineImport, OnlyARejectedVerdictBlocksAdding)
{
    for (const char* verdict : {"PASS", "WARN", "", "SOMETHING-NEW", "REJECT"}) {
        FakeSharingNeighbours fake;
        auto import = PipelineImport::make(fake);
        import->setSource(QStringLiteral("octo/pipes"));
        import->fetch();
        fake.fetches[0].done(samplePreview(QString::fromLatin1(verdict)));
        const bool rejected = QLatin1String(verdict) == QLatin1String("REJECT");
        EXPECT_EQ(import->canInstall(), !rejected) << verdict;
        import->install();
        EXPECT_EQ(fake.installs.size(), rejected ? 0u : 1u) << verdict;
    }
}

TEST(PipelineImport, AFailedInstallKeepsThePreviewWithItsText)
{
    const std::vector<std::pair<PipelineImportFailure, QString>> cases = {
        {{PipelineImportFailure::Other{"a pipeline research exists already"}}, "a pipeline research exists already"},
        {{PipelineImportFailure::Rejected{}}, "The audit rejected it, so it cannot be added."},
        {{PipelineImportFailure::NotFound{}}, "It could not be added."},
        {{PipelineImportFailure::Download{"x"}}, "It could not be added."},
    };
    for (const auto& [failure, text] : cases) {
        FakeSharingNeighbours fake;
        auto import = PipelineImport::make(fake);
        import->setSource(QStringLiteral("octo/pipes"));
        import->fetch();
        fake.fetches[0].done(samplePreview());
        import->install();
        EXPECT_EQ(import->stage(), Stage::Installing);
        fake.installs[0].second(std::unexpected(failure));
        EXPECT_EQ(import->stage(), Stage::Preview);
        EXPECT_EQ(import->preview(), samplePreview());
        EXPECT_EQ(import->failure(), text);

        import->install();
        EXPECT_EQ(import->failure(), text) << "a second attempt keeps the old text until its own outcome";
        ASSERT_EQ(fake.installs.size(), 2u);
        EXPECT_EQ(fake.installs[1].first, samplePreview());
    }
}

TEST(PipelineImport, AnInstalledPipelineIsShownAlsoWhenTheSheetWasLeft)
{
    FakeSharingNeighbours fake;
    auto import = PipelineImport::make(fake);
    QSignalSpy finished(import.get(), &PipelineImport::finished);
    import->setSource(QStringLiteral("octo/pipes"));
    import->fetch();
    fake.fetches[0].done(samplePreview());
    import->install();
    import->cancel();
    EXPECT_TRUE(fake.discarded.empty()) << "an installation under way is not thrown away";
    import.reset(); // the sheet is gone; the running installation keeps its state alive
    fake.installs[0].second(QStringLiteral("research-2"));
    EXPECT_EQ(fake.shown, std::vector<QString>{"research-2"});
    EXPECT_EQ(finished.count(), 1);
}

TEST(PipelineImport, LeavingDropsTheQuarantineOfAPreviewAndOfADownloadThatEndsLater)
{
    {
        FakeSharingNeighbours fake;
        auto import = PipelineImport::make(fake);
        import->setSource(QStringLiteral("octo/pipes"));
        import->fetch();
        fake.fetches[0].done(samplePreview(QStringLiteral("PASS"), QStringLiteral("q-1111111111111111")));
        import->cancel();
        EXPECT_EQ(fake.discarded, std::vector<QString>{"q-1111111111111111"});
    }
    {
        FakeSharingNeighbours fake;
        auto import = PipelineImport::make(fake);
        import->setSource(QStringLiteral("octo/pipes"));
        import->fetch();
        import->cancel();
        EXPECT_TRUE(fake.discarded.empty());
        import.reset();
        fake.fetches[0].done(samplePreview(QStringLiteral("PASS"), QStringLiteral("q-2222222222222222")));
        EXPECT_EQ(fake.discarded, std::vector<QString>{"q-2222222222222222"})
            << "nobody can add a download that ends after the sheet closed: it is not left in the quarantine";
    }
    {
        FakeSharingNeighbours fake;
        auto import = PipelineImport::make(fake);
        import->cancel();
        EXPECT_TRUE(fake.discarded.empty()) << "the address form has nothing to drop";
    }
}

} // namespace
} // namespace orvane
