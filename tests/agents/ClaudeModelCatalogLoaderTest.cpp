#include "engine/files/ClaudeConfigFolder.h"
#include "agents/ClaudeModelCatalogLoader.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A catalogue file in the "catalog" shape offering the given models (Opus family), the
// state's current model being the first.
QByteArray catalogFile(const QStringList& ids, const char* fetchedAt = nullptr)
{
    QByteArray models;
    for (const QString& id : ids) {
        if (!models.isEmpty())
            models += ",";
        models += R"({"id":")" + id.toUtf8() + R"(","short_name":"Opus","runtime":{"effort_levels":["low","high"],"default_effort":"low"}})";
    }
    QByteArray text = R"({"catalog":{"config":{"models":[)" + models + R"(]},"state":{"model":")" + ids.first().toUtf8()
        + R"(","thinking_by_model":[{"id":")" + ids.first().toUtf8() + R"(","thinking":{"effort":"high"}}]}})";
    if (fetchedAt)
        text += R"(,"fetchedAt":)" + QByteArray(fetchedAt);
    return text + "}";
}

class ClaudeModelCatalogLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = test::makeTempDir(QStringLiteral("claude-config"));
        folder = config + QStringLiteral("/cache/model-catalog");
        QDir().mkpath(folder);
        qputenv("CLAUDE_CONFIG_DIR", config.toUtf8());
    }
    void TearDown() override { qunsetenv("CLAUDE_CONFIG_DIR"); }

    void write(const QString& name, const QByteArray& bytes) { test::writeFile(folder + QLatin1Char('/') + name, bytes); }
    static QString firstID(const ClaudeModelCatalog& c) { return c.models.empty() ? QString() : c.models.front().id; }

    QString config;
    QString folder;
};

TEST_F(ClaudeModelCatalogLoaderTest, ConfigFolderFollowsTheEnvironment)
{
    EXPECT_EQ(ClaudeConfigFolder::path(), config);
    qputenv("CLAUDE_CONFIG_DIR", "");
    EXPECT_EQ(ClaudeConfigFolder::path(), QDir::homePath() + QStringLiteral("/.claude"));
    qunsetenv("CLAUDE_CONFIG_DIR");
    EXPECT_EQ(ClaudeConfigFolder::path(), QDir::homePath() + QStringLiteral("/.claude"));
}

TEST_F(ClaudeModelCatalogLoaderTest, TheFreshestUsableFileWins)
{
    write(QStringLiteral("a.json"), catalogFile({QStringLiteral("older")}, "100"));
    write(QStringLiteral("b.json"), catalogFile({QStringLiteral("newer")}, "200"));
    write(QStringLiteral("c.json"), "{ broken");
    write(QStringLiteral("d.json"), catalogFile({QStringLiteral("bad id")}, "900"));
    write(QStringLiteral("published-floor.json"), catalogFile({QStringLiteral("floor")}, "1000"));
    write(QStringLiteral("e.txt"), catalogFile({QStringLiteral("text")}, "1000"));
    ClaudeModelCatalog c = ClaudeModelCatalogLoader::load(QStringLiteral("2.1.0"));
    ASSERT_TRUE(c.loaded);
    EXPECT_EQ(firstID(c), QStringLiteral("newer"));
    EXPECT_EQ(c.automaticID, QStringLiteral("newer"));
    EXPECT_EQ(c.automaticDepth, QStringLiteral("high"));

    // A tie keeps the file listed first; a file without "fetchedAt" counts as 0.
    write(QStringLiteral("a.json"), catalogFile({QStringLiteral("first")}, "200"));
    EXPECT_EQ(firstID(ClaudeModelCatalogLoader::load({})), QStringLiteral("first"));
    QFile::remove(folder + QStringLiteral("/a.json"));
    QFile::remove(folder + QStringLiteral("/b.json"));
    write(QStringLiteral("z.json"), catalogFile({QStringLiteral("zero")}, "0"));
    write(QStringLiteral("y.json"), catalogFile({QStringLiteral("undated")}));
    EXPECT_EQ(firstID(ClaudeModelCatalogLoader::load({})), QStringLiteral("undated"));
}

TEST_F(ClaudeModelCatalogLoaderTest, NothingUsableIsTheEmptyCatalogue)
{
    write(QStringLiteral("published-floor.json"), catalogFile({QStringLiteral("floor")}));
    EXPECT_EQ(ClaudeModelCatalogLoader::load({}), ClaudeModelCatalog::empty());
    EXPECT_EQ(ClaudeModelCatalogLoader::load({}, config + QStringLiteral("/missing")), ClaudeModelCatalog::empty());
    qunsetenv("CLAUDE_CONFIG_DIR"); // ~/.claude of the test home has no cache
    EXPECT_EQ(ClaudeModelCatalogLoader::load({}), ClaudeModelCatalog::empty());
}

TEST_F(ClaudeModelCatalogLoaderTest, SettingsChooseTheAutomaticModel)
{
    write(QStringLiteral("a.json"), catalogFile({QStringLiteral("claude-opus-5"), QStringLiteral("claude-sonnet-5")}));
    test::writeFile(config + QStringLiteral("/settings.json"), R"({"model":"claude-sonnet-5","theme":"dark"})");
    ClaudeModelCatalog c = ClaudeModelCatalogLoader::load({});
    EXPECT_EQ(c.automaticID, QStringLiteral("claude-sonnet-5"));
    EXPECT_EQ(c.automaticDepth, QStringLiteral("low")); // its default: nothing picked for it

    // The alias with a suffix, as "/model opus[1m]" writes it.
    test::writeFile(config + QStringLiteral("/settings.json"), R"({"model":"opus[1m]"})");
    c = ClaudeModelCatalogLoader::load({});
    EXPECT_EQ(c.automaticID, QStringLiteral("claude-opus-5"));
    EXPECT_EQ(c.automaticDepth, QStringLiteral("high"));

    // An unknown model keeps the state's choice; so does a settings file given elsewhere.
    test::writeFile(config + QStringLiteral("/settings.json"), R"({"model":"claude-gone"})");
    EXPECT_EQ(ClaudeModelCatalogLoader::load({}).automaticID, QStringLiteral("claude-opus-5"));
    test::writeFile(config + QStringLiteral("/other.json"), R"({"model":"claude-sonnet-5"})");
    EXPECT_EQ(ClaudeModelCatalogLoader::load({}, std::nullopt, config + QStringLiteral("/other.json")).automaticID,
              QStringLiteral("claude-sonnet-5"));
}

} // namespace
} // namespace orvane
