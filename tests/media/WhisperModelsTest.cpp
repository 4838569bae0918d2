// Which model dictation takes, what counts as whole on disk, and moving older downloads in.

#include "media/WhisperModels.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using media::WhisperModels::Choice;
namespace WM = media::WhisperModels;

// One byte of weights is enough for a model to count as installed, as no pin is checked when
// models are listed; passing an empty array makes a broken one.
void putModel(const QString& repository, const QString& variant, const QByteArray& weights = "w")
{
    const QString folder = QDir(repository).filePath(variant);
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath(QString::fromLatin1(WM::kWeightsFile)), weights);
}

TEST(WhisperModels, ChoosesByPreferenceThenNameAndKeepsEnglishOnlyModelsToEnglish)
{
    // `onDisk` tells an installed choice from one that still has to be fetched; both name a
    // variant.
    struct Case {
        const char* what;
        QStringList installed;
        QString language;
        QString chosen;
        bool onDisk;
    };
    // The fallback when no installed model suits the language, so it is expected together with
    // `onDisk` false.
    const QString first = QString::fromLatin1(WM::kFirstChoice);
    // A name ending in ".en" or containing "distil" serves English only, whatever stands around
    // it. The language is compared without regard to case or region, so "EN-GB" counts as English.
    // Among models without a preference the name decides: "base" comes before "tiny" although it
    // is listed second.
    const QList<Case> cases{
        {"nothing installed", {}, QStringLiteral("en"), first, false},
        {"English-only model, Ukrainian", {QStringLiteral("openai_whisper-small.en")}, QStringLiteral("uk"), first, false},
        {"English-only model, English", {QStringLiteral("openai_whisper-small.en")}, QStringLiteral("en"),
         QStringLiteral("openai_whisper-small.en"), true},
        {"English-only model, EN-GB", {QStringLiteral("openai_whisper-small.en")}, QStringLiteral("EN-GB"),
         QStringLiteral("openai_whisper-small.en"), true},
        {"distilled, Russian", {QStringLiteral("distil-large-v3"), QStringLiteral("x_distil-whisper_y")},
         QStringLiteral("ru"), first, false},
        {"two unpreferred, by name", {QStringLiteral("openai_whisper-tiny"), QStringLiteral("openai_whisper-base")},
         QStringLiteral("ru"), QStringLiteral("openai_whisper-base"), true},
        {"preference beats listing", {QStringLiteral("openai_whisper-medium"), QStringLiteral("openai_whisper-large-v3")},
         QStringLiteral("uk"), QStringLiteral("openai_whisper-large-v3"), true},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, or the models of earlier cases would still be there to be
        // chosen.
        const QString repository = makeTempDir(QStringLiteral("repo"));
        for (const QString& name : c.installed)
            putModel(repository, name);
        const Choice got = WM::choice(c.language, repository);
        EXPECT_EQ(got.variant, c.chosen) << c.what;
        EXPECT_EQ(WM::isInstalled(got), c.onDisk) << c.what;
        // The folder is compared only for an installed model, where it must be the variant's own
        // folder inside the repository.
        if (c.onDisk)
            EXPECT_EQ(got.folder, QDir(repository).filePath(c.chosen)) << c.what;
    }
}

TEST(WhisperModels, OnlyAWholeRegularWeightsFileMakesAModelInstalled)
{
    const QString repository = makeTempDir(QStringLiteral("repo"));
    putModel(repository, QStringLiteral("openai_whisper-small"));
    // The weights file exists here but holds nothing, which must count the same as the folder
    // without one below.
    putModel(repository, QStringLiteral("empty"), QByteArray());
    QDir().mkpath(QDir(repository).filePath(QStringLiteral("missing")));
    // Its weights are whole, so only the leading dot of the folder name keeps it off the list.
    putModel(repository, QStringLiteral(".hidden"));
    // The link leads to whole weights, so it is refused for being a link and not for its content.
    const QString target = QDir(repository).filePath(QStringLiteral("openai_whisper-small/") + WM::kWeightsFile);
    QDir().mkpath(QDir(repository).filePath(QStringLiteral("linked")));
    ASSERT_TRUE(QFile::link(target, QDir(repository).filePath(QStringLiteral("linked/") + WM::kWeightsFile)));
    // A plain file directly in the repository is not a variant folder.
    writeFile(QDir(repository).filePath(QStringLiteral("a-file")), "x");

    // Comparing the whole list shows both that the good model is found and that none of the five
    // others slips in.
    EXPECT_EQ(WM::installedVariants(repository), QStringList{QStringLiteral("openai_whisper-small")});
    // A repository that does not exist is an empty list, not an error.
    EXPECT_TRUE(WM::installedVariants(QDir(repository).filePath(QStringLiteral("nowhere"))).isEmpty());
}

TEST(WhisperModels, AQuarantinedModelIsNoLongerChosenSoItIsFetchedAgain)
{
    const QString repository = makeTempDir(QStringLiteral("repo"));
    // Without a pin, short weights still look installed because they are not empty; the damage
    // shows only when a load fails, and that is what quarantine is for.
    putModel(repository, QStringLiteral("openai_whisper-medium"), "truncated");
    const Choice before = WM::choice(QStringLiteral("uk"), repository);
    ASSERT_TRUE(WM::isInstalled(before));
    // Dereferencing relies on an installed choice carrying its folder, which is why the check
    // above is an ASSERT.
    EXPECT_TRUE(WM::quarantine(*before.folder));
    const Choice after = WM::choice(QStringLiteral("uk"), repository);
    EXPECT_FALSE(WM::isInstalled(after));
    // With the only model set aside, the choice falls back to the default variant, not to the one
    // just quarantined.
    EXPECT_EQ(after.variant, QString::fromLatin1(WM::kFirstChoice));
}

// A fetched file becomes the weights only when it is whole and the pinned one; anything else is
// deleted and leaves the model already there untouched.
TEST(WhisperModels, AFetchedModelIsInstalledOnlyAtItsPinnedSizeAndDigest)
{
    const QByteArray good("the whole weights of the model");
    // The pin is the exact byte count and the SHA-256 in lower-case hex; the upper-case entry in
    // the table shows that letter case does not matter.
    const WM::WeightsPin pin{good.size(), QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex()};
    const QByteArray old("the model that was there before");
    enum class Fetched { Good, Truncated, Altered, Link, Folder };
    // `accepted` decides both the expected answer and whose bytes must lie in the weights file
    // afterwards.
    struct Case {
        const char* name;
        Fetched fetched;
        WM::WeightsPin pin;
        bool accepted;
    };
    const Case cases[] = {
        {"the pinned file", Fetched::Good, pin, true},
        {"upper-case digest", Fetched::Good, {pin.size, pin.sha256.toUpper()}, true},
        {"cut short", Fetched::Truncated, pin, false},
        {"same size, other bytes", Fetched::Altered, pin, false},
        {"a link to the right bytes", Fetched::Link, pin, false},
        {"a folder", Fetched::Folder, pin, false},
        {"nothing pinned", Fetched::Good, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString repository = makeTempDir(QStringLiteral("repo"));
        // An older model is in place beforehand, so that a refusal can be seen to leave it as it
        // was.
        putModel(repository, QStringLiteral("openai_whisper-small"), old);
        const QString folder = QDir(repository).filePath(QStringLiteral("openai_whisper-small"));
        const QString weights = QDir(folder).filePath(QString::fromLatin1(WM::kWeightsFile));
        const QString fetched = QDir(repository).filePath(QStringLiteral(".download.part"));
        switch (c.fetched) {
        case Fetched::Good: writeFile(fetched, good); break;
        // 27 of the 30 pinned bytes, so the size alone gives it away.
        case Fetched::Truncated: writeFile(fetched, good.left(good.size() - 3)); break;
        case Fetched::Altered: {
            QByteArray other = good;
            // Swapping 't' for 'T' keeps the 30 bytes, so only the digest can tell this file from
            // the good one.
            other[0] = 'T';
            writeFile(fetched, other);
            break;
        }
        case Fetched::Link: {
            // The target holds exactly the pinned bytes; following the link would pass both size
            // and digest, so the link itself must be noticed.
            const QString real = QDir(repository).filePath(QStringLiteral("real"));
            writeFile(real, good);
            ASSERT_TRUE(QFile::link(real, fetched));
            break;
        }
        case Fetched::Folder: QDir().mkpath(fetched); break;
        }

        // The result is the reason for a refusal; no value means the file was installed.
        const std::optional<QString> refused = WM::acceptDownload(fetched, folder, c.pin);
        EXPECT_EQ(!refused.has_value(), c.accepted) << refused.value_or(QString()).toStdString();
        EXPECT_EQ(readFile(weights), c.accepted ? good : old);
        // The fetched path must be gone whether the file was accepted or refused. A folder in its
        // place is left out of this check.
        if (c.fetched != Fetched::Folder)
            EXPECT_FALSE(QFileInfo::exists(fetched));
        // Holds in every case, since the folder ends up with either the old weights or the new
        // ones.
        EXPECT_TRUE(WM::isComplete(folder));
    }

    // Into a variant folder that does not exist yet.
    const QString repository = makeTempDir(QStringLiteral("repo"));
    const QString fetched = QDir(repository).filePath(QStringLiteral(".download.part"));
    writeFile(fetched, good);
    const QString folder = QDir(repository).filePath(QStringLiteral("openai_whisper-medium"));
    // The variant folder was not created above, so accepting the file has to create it.
    EXPECT_EQ(WM::acceptDownload(fetched, folder, pin), std::nullopt);
    EXPECT_EQ(WM::installedVariants(repository), QStringList{QStringLiteral("openai_whisper-medium")});
    // The first call moved the fetched file away, so the same path now holds nothing and is
    // refused.
    EXPECT_TRUE(WM::acceptDownload(fetched, folder, pin).has_value());
}

TEST(WhisperModels, MigrationMovesOneWholeModelAndOnlyWholeTokenizersIntoAnEmptyStore)
{
    const QString oldBase = makeTempDir(QStringLiteral("old"));
    const QString newBase = makeTempDir(QStringLiteral("new"));
    // Two whole models and an empty one: the empty large-v3 must not win, and of the other two
    // only medium is moved.
    putModel(WM::repositoryFolder(oldBase), QStringLiteral("openai_whisper-small"));
    putModel(WM::repositoryFolder(oldBase), QStringLiteral("openai_whisper-medium"));
    putModel(WM::repositoryFolder(oldBase), QStringLiteral("openai_whisper-large-v3"), QByteArray());
    const QString tokenizers = QDir(oldBase).filePath(QStringLiteral("models/openai"));
    writeFile(tokenizers + QStringLiteral("/whisper-medium/tokenizer.json"), "{}");
    // A subfolder beside the good tokenizer file does not stop that tokenizer from being moved.
    QDir().mkpath(tokenizers + QStringLiteral("/whisper-medium/sub"));
    writeFile(tokenizers + QStringLiteral("/whisper-small/tokenizer.json"), "{}");
    // One empty file makes the whole small tokenizer incomplete, so it stays behind even though
    // its tokenizer.json is good.
    writeFile(tokenizers + QStringLiteral("/whisper-small/empty.txt"), QByteArray());

    // Takes the two base folders; the model repository and the tokenizers are found beneath them.
    WM::migrateOldDownloads(oldBase, newBase);

    EXPECT_EQ(WM::installedVariants(WM::repositoryFolder(newBase)), QStringList{QStringLiteral("openai_whisper-medium")});
    EXPECT_TRUE(QFileInfo::exists(newBase + QStringLiteral("/models/openai/whisper-medium/tokenizer.json")));
    EXPECT_TRUE(QFileInfo::exists(tokenizers + QStringLiteral("/whisper-small/tokenizer.json")));

    // A store that holds a model takes nothing more.
    WM::migrateOldDownloads(oldBase, newBase);
    // The small model is still whole in the old place, so a second run would have something to
    // move if the filled store did not stop it.
    EXPECT_EQ(WM::installedVariants(WM::repositoryFolder(newBase)).size(), 1);
    EXPECT_TRUE(WM::isComplete(QDir(WM::repositoryFolder(oldBase)).filePath(QStringLiteral("openai_whisper-small"))));

    // Only broken models in the old place: nothing moves.
    const QString emptyStore = makeTempDir(QStringLiteral("new2"));
    const QString brokenOld = makeTempDir(QStringLiteral("old2"));
    putModel(WM::repositoryFolder(brokenOld), QStringLiteral("openai_whisper-small"), QByteArray());
    WM::migrateOldDownloads(brokenOld, emptyStore);
    // The repository folder itself must not appear, so a failed migration leaves no empty store
    // behind.
    EXPECT_FALSE(QFileInfo::exists(WM::repositoryFolder(emptyStore)));
}

} // namespace
} // namespace orvane::test
