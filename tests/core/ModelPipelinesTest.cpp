/*
 * Runs a real AppModel over temporary state folders and checks which pipeline a chat runs, and how
 * the pipeline library is read, written, imported into and deleted from. The choice tests use
 * ChoiceFixture alone, where a chat's pin, the default and the chat mode decide the result. The
 * library tests use EngineFixture, which installs a copy of the engine so that the model starts
 * the real pipeline tool, and whose helpers turn callback answers into values by waiting for them.
 * Several tests write files directly into the engine's folders, so the model's last listing and
 * the disk disagree until the next reload. That gap is what the tests of taken ids, reloads and
 * failures rest on.
 */
#include "CoreTestSupport.h"

#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/chat/ConversationEntry.h"
#include "model/run/Automation.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Created = std::expected<QString, PipelineToolError>;
using Installed = std::expected<QString, PipelineImportFailure>;

// A model with one product; chats are made started (with one entry) or not.
struct ChoiceFixture {
    // The order of these three members matters: model refers to what files.open() returns, and
    // product is made through model, so each needs the one before it to be initialised first.
    ModelFixture files;
    AppModel& model;
    QUuid product;

    explicit ChoiceFixture(const QString& name)
        : files(name)
        , model(files.open())
        , product(model.products().createProduct(u("Shop"), {}, {}).id)
    {
    }
    // Returns the id of a new chat in the fixture's product. The single user entry is what makes
    // it count as started, and it must carry both the product's and the chat's id to belong there.
    QUuid chat(bool started)
    {
        const QUuid id = model.conversations().createChat(product).id;
        if (started) {
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = product;
            entry.chatID = id;
            entry.kind = ConversationEntry::Kind::User;
            entry.text = u("Fix the login page");
            entry.at = kNow;
            model.conversations().append(entry);
        }
        return id;
    }
    // Reads the pin stored on the chat, not the pipeline it would run; pipelineIDForChat gives the
    // latter. The result of chat() is dereferenced unchecked, so pass only ids of chats that
    // exist.
    std::optional<QString> pinned(const QUuid& chatID) const { return model.conversations().chat(chatID)->pipelineID; }
    // Sets the default through setSettings and not through useForNewChats, so started chats are
    // not pinned to the pipeline they had. A call that names only the id also puts the mode back
    // to both agents.
    void setDefault(std::optional<QString> id, ChatEngineMode mode = ChatEngineMode::ClaudeAndCodex)
    {
        AppSettings settings = model.settings();
        settings.defaultPipelineID = std::move(id);
        settings.chatMode = mode;
        model.setSettings(settings);
    }
};

TEST(ModelPipelineChoice, AChatRunsItsPinThenTheDefaultThenItsModesOwn)
{
    // One chat without entries serves all rows: each round writes the row's pin, default and mode
    // anew, and a pin of nullopt clears the one before.
    ChoiceFixture f(u("choice-order"));
    const QUuid chat = f.chat(false);
    struct Case {
        const char* what;
        std::optional<QString> pin;
        std::optional<QString> fallback;
        ChatEngineMode mode;
        const char* runs;
    };
    // A row's pin wins over its default, and the default over the mode's own pipeline. An empty
    // string counts as not set at both levels: pin "" with default "fast" runs "fast", and default
    // "" in Claude mode runs "plain".
    const Case cases[] = {
        {"nothing chosen, both agents", std::nullopt, std::nullopt, ChatEngineMode::ClaudeAndCodex, "review-team"},
        {"nothing chosen, Claude only", std::nullopt, std::nullopt, ChatEngineMode::Claude, "plain"},
        {"nothing chosen, Codex only", std::nullopt, std::nullopt, ChatEngineMode::Codex, "plain"},
        {"an empty default is none", std::nullopt, u(""), ChatEngineMode::Claude, "plain"},
        {"the default", std::nullopt, u("fast"), ChatEngineMode::Claude, "fast"},
        {"an empty pin is none", u(""), u("fast"), ChatEngineMode::Claude, "fast"},
        {"the pin", u("slow"), u("fast"), ChatEngineMode::Claude, "slow"},
    };
    for (const Case& c : cases) {
        f.model.conversations().setPipelineID(c.pin, chat);
        f.setDefault(c.fallback, c.mode);
        EXPECT_EQ(f.model.pipelineIDForChat(chat), u(c.runs)) << c.what;
    }
    // The last row left the pin "slow" and the default "fast". Without a chat, or with an unknown
    // one, no pin applies, so the answer is "fast".
    EXPECT_EQ(f.model.pipelineIDForChat(), u("fast")) << "without a chat: what new chats get";
    EXPECT_EQ(f.model.pipelineIDForChat(QUuid::createUuid()), u("fast")) << "a chat that does not exist";
}

// A chat that never had an entry follows every change of the default; a started or pinned
// one keeps what it ran.
TEST(ModelPipelineChoice, StartedAndPinnedChatsKeepTheirPipelineWhenTheDefaultChanges)
{
    ChoiceFixture f(u("choice-keep"));
    const QUuid started = f.chat(true);
    const QUuid fresh = f.chat(false);
    const QUuid later = f.chat(false);

    // Until here there was no default, so both chats ran "review-team", the own pipeline of the
    // two-agent mode. The started chat gets that id written as its pin before the default moves to
    // "fast"; the fresh one stays unpinned and follows.
    f.model.useForNewChats(u("fast"));
    EXPECT_EQ(f.model.settings().defaultPipelineID, u("fast"));
    EXPECT_EQ(f.pinned(started), u("review-team")) << "the started chat lost the default it ran";
    EXPECT_EQ(f.pinned(fresh), std::nullopt);
    EXPECT_EQ(f.model.pipelineIDForChat(fresh), u("fast"));

    // Fixing a chat writes the pipeline it runs at this moment into its pin, here "fast". That is
    // why the change to "slow" further down reaches only the chat named later. A chat that already
    // has a pin keeps it.
    f.model.fixChatPipeline(fresh);
    EXPECT_EQ(f.pinned(fresh), u("fast"));
    f.model.fixChatPipeline(started);
    EXPECT_EQ(f.pinned(started), u("review-team")) << "pinning replaced a chat's own pipeline";
    f.model.fixChatPipeline(QUuid::createUuid()); // a missing chat is passed over

    f.model.useForNewChats(u("slow"));
    EXPECT_EQ(f.model.pipelineIDForChat(fresh), u("fast"));
    EXPECT_EQ(f.model.pipelineIDForChat(later), u("slow"));
    EXPECT_EQ(f.model.pipelineIDForChat(started), u("review-team"));
}

TEST(ModelPipelineChoice, TheModesOwnPipelineIsNoDefaultAndAnUnchangedOnePinsNothing)
{
    ChoiceFixture f(u("choice-mode"));
    const QUuid started = f.chat(true);

    // In this mode "review-team" runs anyway when nothing is chosen, so it is stored as no default
    // at all. Since the result is the same for each chat, no started chat needs a pin.
    f.model.useForNewChats(u("review-team"));
    EXPECT_EQ(f.model.settings().defaultPipelineID, std::nullopt) << "both agents: review-team is the mode's own";
    EXPECT_EQ(f.pinned(started), std::nullopt) << "nothing changed, yet a chat was pinned";

    f.model.useForNewChats(u("plain"));
    EXPECT_EQ(f.model.settings().defaultPipelineID, u("plain"));
    EXPECT_EQ(f.pinned(started), u("review-team"));

    // The pin is taken away by hand so that a second one would show. Choosing "plain" while it is
    // already the default is no change, and the started chat must stay unpinned.
    f.model.conversations().setPipelineID(std::nullopt, started);
    f.model.useForNewChats(u("plain"));
    EXPECT_EQ(f.pinned(started), std::nullopt) << "the same default again pinned a chat";
    // A separate store object loads the settings again, so this checks what was saved and not what
    // the model holds in memory.
    EXPECT_EQ(AppSettingsStore().load().defaultPipelineID, u("plain")) << "the default was not saved";
}

TEST(ModelPipelineChoice, AChoiceInAChatIsAlsoTheDefaultAndNoneClearsBoth)
{
    ChoiceFixture f(u("choice-chat"));
    const QUuid chat = f.chat(true);
    const QUuid other = f.chat(false);

    // A choice made in one chat sets two things, that chat's pin and the default. The other chat
    // has no pin and therefore moves to "fast" with it.
    f.model.setChatPipeline(u("fast"), chat);
    EXPECT_EQ(f.pinned(chat), u("fast"));
    EXPECT_EQ(f.model.settings().defaultPipelineID, u("fast"));
    EXPECT_EQ(f.model.pipelineIDForChat(other), u("fast"));

    // Passing nullopt clears the pin and the default together, which leaves the chat with its
    // mode's own pipeline.
    f.model.setChatPipeline(std::nullopt, chat);
    EXPECT_EQ(f.pinned(chat), std::nullopt);
    EXPECT_EQ(f.model.settings().defaultPipelineID, std::nullopt);

    f.model.setChatPipeline(u("slow"), QUuid::createUuid());
    EXPECT_EQ(f.model.settings().defaultPipelineID, u("slow")) << "a missing chat still sets the default";
}

// Once per settings domain: without a default the started chats keep "adaptive-peer".
TEST(ModelPipelineChoice, TheLaunchMigrationPinsStartedChatsOnce)
{
    // The flag marks the migration as done and lives in the user defaults, not in the fixture's
    // model. It is removed first, because a flag already set would make the migration below do
    // nothing.
    AppSettingsStore::userDefaults()->remove(QString::fromLatin1(AppModel::kPipelineMigrationFlag));
    ChoiceFixture f(u("choice-migrate"));
    const QUuid started = f.chat(true);
    const QUuid fresh = f.chat(false);
    const QUuid own = f.chat(true);
    // This chat is started too, but has a pin of its own. The migration fills only empty pins, so
    // "mine" must survive it.
    f.model.conversations().setPipelineID(u("mine"), own);

    f.model.migrateStartedChatsPipeline();
    EXPECT_EQ(f.pinned(started), u("adaptive-peer"));
    EXPECT_EQ(f.pinned(fresh), std::nullopt);
    EXPECT_EQ(f.pinned(own), u("mine"));
    EXPECT_TRUE(AppSettingsStore::userDefaults()->value(QString::fromLatin1(AppModel::kPipelineMigrationFlag)).toBool());

    // This chat would qualify: it is started and unpinned, and the default is now "fast". That its
    // pin stays empty after the next call shows that the flag alone stops a second run.
    const QUuid second = f.chat(true);
    f.setDefault(u("fast"));
    f.model.migrateStartedChatsPipeline();
    EXPECT_EQ(f.pinned(second), std::nullopt) << "the migration ran twice";

    // With the flag gone the migration runs again. This time a default exists, so the chat is
    // pinned to "fast" and not to "adaptive-peer".
    AppSettingsStore::userDefaults()->remove(QString::fromLatin1(AppModel::kPipelineMigrationFlag));
    f.model.migrateStartedChatsPipeline();
    EXPECT_EQ(f.pinned(second), u("fast")) << "with a default the started chats keep it";
}

// A slug is lower-case ASCII: letters are transliterated or lose their accents, each run of other
// characters becomes one dash, and dashes at the ends are dropped. At most 48 characters are kept,
// and a name that leaves nothing becomes "pipeline".
TEST(ModelPipelineChoice, SlugsOfNames)
{
    const QString sixty(60, QLatin1Char('X'));
    // Puts the dash exactly at the length limit. The 47 letters and " b" give 47 letters and "-b",
    // 49 characters; cutting at 48 leaves a dash at the end, which must go too, so 47 letters
    // remain.
    const QString dashAt48 = QString(47, QLatin1Char('a')) + u(" b");
    const struct {
        QString name;
        QString slug;
    } cases[] = {
        {u(" Fast & small! "), u("fast-small")},
        {u("A--B"), u("a-b")},
        {u("!!!"), u("pipeline")},
        {u(""), u("pipeline")},
        {sixty, QString(48, QLatin1Char('x'))},
        {dashAt48, QString(47, QLatin1Char('a'))},
        {u("line\r\nbreak"), u("line-break")},
        {u("Café Crème"), u("cafe-creme")},
        {u("Ärger über Öl"), u("arger-uber-ol")},
        {u("Швидка перевірка"), u("svidka-perevirka")},
        {u("Нічний огляд 2"), u("nicnij-oglad-2")},
        {u("日本"), u("ri-ben")},
        {u("🚀 rocket"), u("rocket")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppModel::pipelineSlug(c.name), c.slug) << c.name.toStdString();
}

TEST(ModelPipelineChoice, UniqueIDsSkipTheLibrarysIDs)
{
    // The rows are put into the model directly, so no engine is needed. "Review" gives the slug
    // "review"; that and "review-2" are taken, so the first free id is "review-3", while "nightly"
    // is free as it stands.
    ChoiceFixture f(u("choice-unique"));
    PipelineSummary review;
    review.id = u("review");
    PipelineSummary second = review;
    second.id = u("review-2");
    f.model.setPipelineLibrary({review, second});
    EXPECT_EQ(f.model.uniquePipelineID(u("Review")), u("review-3"));
    EXPECT_EQ(f.model.uniquePipelineID(u("Nightly")), u("nightly"));
    EXPECT_EQ(f.model.pipelineSummary(u("review-2"))->id, u("review-2"));
    EXPECT_FALSE(f.model.pipelineSummary(u("review-4")));
}

// The engine the application carries, installed in the test's home: its real pipeline tool
// and sharing script keep their library in the test's engine state folder.
struct EngineFixture : ChoiceFixture {
    // The engine folder in the data home. Tests overwrite the tool and the registry in it, so each
    // fixture makes a fresh copy and its destructor removes it.
    QString installed;

    explicit EngineFixture(const QString& name)
        : ChoiceFixture(name)
    {
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        installed = (xdg.isEmpty() ? QDir::homePath() + u("/.local/share") : xdg) + u("/Orvane/engine");
        // What an earlier run left must go first: QFile::copy does not replace an existing file,
        // so a tool changed by another test would otherwise stay in place.
        orvane::test::removeTree(installed);
        copyTree(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/resources/engine"), installed);
    }
    ~EngineFixture() { orvane::test::removeTree(installed); }
    // A copy would share the installed folder, and the first of the two destructors would remove
    // it from under the other.
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    // Copies a folder with its subfolders by calling itself for each of them. The target folder is
    // made first because QFile::copy creates none. Entries whose names start with a dot are left
    // out, as the filter does not ask for hidden ones.
    static void copyTree(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo& item : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = to + QLatin1Char('/') + item.fileName();
            if (item.isDir())
                copyTree(item.filePath(), target);
            else
                QFile::copy(item.filePath(), target);
        }
    }
    // The library keeps one JSON file for each pipeline, named by its id. Tests read this file to
    // see what was really written, independent of the rows the model holds.
    [[nodiscard]] QString storedPath(const QString& id) const { return files.engineState + u("/pipelines/") + id + u(".json"); }
    // A pipeline written straight into the engine's library, behind the model's back.
    void storeBehindTheBack(const QString& id, bool hidden = false) const
    {
        // The name equals the id, so a test can later tell from the stored name whether the file
        // is still this one. The only node is a chat trigger, the same one-step shape that
        // creating a pipeline gives.
        QJsonObject doc{{u("schema"), u("orvane.pipeline/1")}, {u("id"), id}, {u("name"), id}, {u("revision"), 1},
                        {u("nodes"), QJsonArray{QJsonObject{{u("id"), u("chat")}, {u("module"), u("orvane/trigger.chat@1")}}}},
                        {u("edges"), QJsonArray{}}};
        if (hidden)
            doc.insert(u("hidden"), true);
        QDir().mkpath(files.engineState + u("/pipelines"));
        writeFile(storedPath(id), QJsonDocument(doc).toJson());
    }
    // A fetched pipeline waiting in the sharing script's quarantine.
    PipelineImportPreview quarantined(const QString& handle, const QString& id, const QString& name,
                                      const QString& verdict = u("PASS")) const
    {
        // The import exists twice and both halves must agree: the preview is what the model is
        // handed, and quarantine.json is what the sharing script finds under the same handle.
        // Verdict, id and name therefore go into both.
        PipelineImportPreview preview;
        preview.quarantine = handle;
        preview.verdict = verdict;
        preview.document.id = id;
        preview.document.name = name;
        const QJsonObject held{
            {u("verdict"), verdict},
            {u("pipeline"), QJsonObject{{u("schema"), u("orvane.pipeline/1")}, {u("id"), id}, {u("name"), name},
                                        {u("armed"), false},
                                        {u("nodes"), QJsonArray{QJsonObject{{u("id"), u("chat")},
                                                                            {u("module"), u("orvane/trigger.chat@1")}}}},
                                        {u("edges"), QJsonArray{}}}},
            {u("origin"), QJsonObject{{u("repo"), u("someone/pipelines")}}}};
        writeFile(quarantineFolder(handle) + u("/quarantine.json"), QJsonDocument(held).toJson());
        return preview;
    }
    [[nodiscard]] QString quarantineFolder(const QString& handle) const
    {
        return files.engineState + u("/pipeline-quarantine/") + handle;
    }

    // True means that the reload answered in time, not that it could read anything: with a broken
    // tool the callback still comes and the rows stay as they were. Check ids() or
    // pipelineListingFailed() for the outcome.
    bool reload()
    {
        bool done = false;
        model.reloadPipelines(&model, [&] { done = true; });
        return waitFor("the library", [&] { return done; });
    }
    // The result has two layers. An empty optional means no answer came in time; otherwise the
    // inner value holds the new id or the tool's error. Tests check the outer layer before they
    // look into the inner one.
    std::optional<Created> create(const QString& name)
    {
        std::optional<Created> result;
        model.createPipeline(name, &model, [&](const Created& r) { result = r; });
        if (!waitFor("the new pipeline", [&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }
    // An answer of false means the deletion was refused or failed, while nullopt means there was
    // no answer at all. Comparing with true or false directly keeps the two apart.
    std::optional<bool> remove(const QString& id)
    {
        std::optional<bool> result;
        model.deletePipeline(id, &model, [&](bool r) { result = r; });
        if (!waitFor("the deletion", [&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }
    // Has the same two layers as create, but the inner error is a PipelineImportFailure, which can
    // also say that the import was rejected.
    std::optional<Installed> install(const PipelineImportPreview& preview)
    {
        std::optional<Installed> result;
        model.installImportedPipeline(preview, &model, [&](const Installed& r) { result = r; });
        if (!waitFor("the install", [&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }
    // Keeps the order of the library's rows, so comparing the whole list checks the order as well
    // as the content.
    [[nodiscard]] QStringList ids() const
    {
        QStringList out;
        for (const PipelineSummary& row : model.pipelineLibrary())
            out.append(row.id);
        return out;
    }
};

TEST(ModelPipelineLibrary, AReloadReadsTheRowsWithoutHiddenOnesAndTheRegistryOnce)
{
    EngineFixture f(u("library-reload"));
    f.storeBehindTheBack(u("secret"), true);
    f.storeBehindTheBack(u("mine"));
    ASSERT_TRUE(f.reload());
    // The two built-in pipelines come first and the user's own after them. The hidden "secret" has
    // no row, yet its id still counts as taken, so the name "Secret" gets "secret-2" below.
    EXPECT_EQ(f.ids(), (QStringList{u("plain"), u("review-team"), u("mine")}));
    ASSERT_TRUE(f.model.pipelineRegistry().has_value());
    EXPECT_EQ(f.model.uniquePipelineID(u("Secret")), u("secret-2")) << "a hidden row's id was offered as free";

    // A broken tool keeps the rows and the registry it had.
    writeFile(f.installed + u("/bin/pipeline-tool.py"), "import sys\nsys.exit(1)\n");
    // The reload still finishes although the tool exits with 1. The failed listing must not empty
    // the rows or drop the registry read before.
    ASSERT_TRUE(f.reload());
    EXPECT_EQ(f.ids(), (QStringList{u("plain"), u("review-team"), u("mine")}));
    EXPECT_TRUE(f.model.pipelineRegistry().has_value());
}

TEST(ModelPipelineLibrary, ALibraryThatCouldNotBeReadIsReadAgainOnceTheEngineIsThere)
{
    EngineFixture f(u("library-engine-arrives"));
    // Read before the engine is there: the listing fails.
    const QString tool = f.installed + u("/bin/pipeline-tool.py");
    const QByteArray good = readFile(tool);
    writeFile(tool, "import sys\nsys.exit(1)\n");
    ASSERT_TRUE(f.reload());
    ASSERT_TRUE(f.model.pipelineListingFailed());
    // Installed: the client follows it, and nobody asks for the library again.
    writeFile(tool, good);
    // The path is the same as before, but following the engine is the event that makes the model
    // retry a listing that failed. The test calls no reload itself, so the wait below ends only if
    // the model reads again on its own.
    f.model.client().followEngine(f.installed);
    EXPECT_TRUE(waitFor("the library read again", [&] { return !f.model.pipelineListingFailed(); }));
    EXPECT_EQ(f.ids(), (QStringList{u("plain"), u("review-team")}));
}

TEST(ModelPipelineLibrary, AFailedRegistryReadIsAskedAgainAtTheNextReload)
{
    EngineFixture f(u("library-registry"));
    const QString registry = f.installed + u("/pipelines/registry.json");
    const QByteArray good = readFile(registry);
    // Only the registry is damaged; the tool still lists the pipelines. The two reads fail
    // separately, and a missing registry is asked for again at the next reload.
    writeFile(registry, "{broken");
    ASSERT_TRUE(f.reload());
    EXPECT_FALSE(f.model.pipelineRegistry().has_value());
    EXPECT_EQ(f.ids().size(), 2) << "the rows come even when the registry does not";
    writeFile(registry, good);
    ASSERT_TRUE(f.reload());
    EXPECT_TRUE(f.model.pipelineRegistry().has_value());
}

TEST(ModelPipelineLibrary, CreatingMakesAOneStepPipelineUnderAnIDFromItsName)
{
    EngineFixture f(u("library-create"));
    ASSERT_TRUE(f.reload());
    const auto first = f.create(u("Швидка перевірка"));
    ASSERT_TRUE(first && first->has_value());
    // The first star opens the optional, the second the expected value. The id is the slug of the
    // Cyrillic name, while the row and the file keep the name as it was typed.
    EXPECT_EQ(**first, u("svidka-perevirka"));
    EXPECT_TRUE(f.ids().contains(u("svidka-perevirka"))) << "the library was not reloaded";
    const auto row = f.model.pipelineSummary(u("svidka-perevirka"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, u("Швидка перевірка"));
    const QJsonObject stored = parsed(readFile(f.storedPath(u("svidka-perevirka")))).toObject();
    EXPECT_EQ(stored.value(u("nodes")).toArray().size(), 1);
    EXPECT_EQ(stored.value(u("nodes")).toArray().at(0).toObject().value(u("module")).toString(), u("orvane/trigger.chat@1"));

    const auto second = f.create(u("Швидка перевірка"));
    ASSERT_TRUE(second && second->has_value());
    EXPECT_EQ(**second, u("svidka-perevirka-2"));
}

// A pipeline the library does not know yet (written after the last listing) holds the id:
// creating, copying and installing never write over it, they take the next numbered id.
TEST(ModelPipelineLibrary, AnIDTakenBehindTheLibrarysBackIsNeverWrittenOver)
{
    EngineFixture f(u("library-taken"));
    ASSERT_TRUE(f.reload());
    // The three operations report different error types. Each entry wraps its own into one
    // callback with a plain string error, so a single loop can check them all.
    const struct {
        const char* what;
        const char* id;
        std::function<void(const QString& id, std::function<void(std::expected<QString, QString>)>)> make;
    } cases[] = {
        {"create", "nightly",
         [&](const QString& id, auto done) {
             f.model.createPipeline(id, &f.model, [done](const Created& r) { done(r ? std::expected<QString, QString>(*r) : std::unexpected(u("failed"))); });
         }},
        {"duplicate", "copied",
         [&](const QString& id, auto done) {
             f.model.duplicatePipeline(u("plain"), id, &f.model,
                                       [done](const Created& r) { done(r ? std::expected<QString, QString>(*r) : std::unexpected(u("failed"))); });
         }},
        {"install", "fetched",
         [&](const QString& id, auto done) {
             // The wanted id goes into the imported document and the name is always "Fetched", so
             // the numbered id has to come from the document's id and not from the name.
             f.model.installImportedPipeline(f.quarantined(u("q-00000000000000b1"), id, u("Fetched")), &f.model,
                                             [done](const Installed& r) { done(r ? std::expected<QString, QString>(*r) : std::unexpected(u("failed"))); });
         }},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromUtf8(c.id);
        // Both files are written after the last listing, so to the model "nightly" looks free.
        // Only the tool can tell that it and "nightly-2" are held, and the operation has to go on
        // to "nightly-3". A successful round reloads the library, so each case needs its own ids.
        f.storeBehindTheBack(id);
        f.storeBehindTheBack(id + u("-2"));
        std::optional<std::expected<QString, QString>> made;
        c.make(id, [&](std::expected<QString, QString> r) { made = std::move(r); });
        ASSERT_TRUE(waitFor(c.what, [&] { return made.has_value(); })) << c.what;
        ASSERT_TRUE(made->has_value()) << c.what;
        EXPECT_EQ(**made, id + u("-3")) << c.what;
        EXPECT_TRUE(f.ids().contains(id + u("-3"))) << c.what << ": the library was not reloaded";
        for (const QString& held : {id, id + u("-2")}) {
            const QJsonObject stored = parsed(readFile(f.storedPath(held))).toObject();
            EXPECT_EQ(stored.value(u("name")).toString(), held) << c.what << " wrote over " << held.toStdString();
        }
    }
}

// Creates, copies and installs asked for at once run one after the other, each seeing the
// ids the one before took.
TEST(ModelPipelineLibrary, WritesAskedAtOnceTakeTheirOwnIDs)
{
    EngineFixture f(u("library-at-once"));
    ASSERT_TRUE(f.reload());
    QStringList made;
    int answers = 0;
    // Counts every answer but collects only the ids of those that worked, so a failure ends the
    // wait below and then shows as a missing id. It takes any type because creating and installing
    // answer with different ones.
    auto keep = [&](const auto& r) {
        ++answers;
        if (r)
            made.append(*r);
    };
    // All four start before any has answered, and all want the slug "fast". The ids collected in
    // order, "fast" to "fast-4", show that they ran one by one in the order asked; the stored
    // names below show which call got which id.
    f.model.createPipeline(u("Fast"), &f.model, keep);
    f.model.createPipeline(u("FAST"), &f.model, keep);
    f.model.duplicatePipeline(u("plain"), u("Fast!"), &f.model, keep);
    f.model.installImportedPipeline(f.quarantined(u("q-00000000000000c1"), u("fast"), u("Fetched")), &f.model, keep);
    ASSERT_TRUE(waitFor("all four", [&] { return answers == 4; }));
    EXPECT_EQ(made, (QStringList{u("fast"), u("fast-2"), u("fast-3"), u("fast-4")}));
    EXPECT_EQ(parsed(readFile(f.storedPath(u("fast")))).toObject().value(u("name")).toString(), u("Fast"));
    EXPECT_EQ(parsed(readFile(f.storedPath(u("fast-2")))).toObject().value(u("name")).toString(), u("FAST"));
    EXPECT_EQ(parsed(readFile(f.storedPath(u("fast-3")))).toObject().value(u("name")).toString(), u("Fast!"));
    EXPECT_EQ(parsed(readFile(f.storedPath(u("fast-4")))).toObject().value(u("name")).toString(), u("Fetched"));
}

// A tool that answers every new pipeline with stale: the failure says so after a bounded
// number of tries, and the library is not reloaded.
TEST(ModelPipelineLibrary, AToolThatAlwaysAnswersStaleFailsTheCreateWithoutAReload)
{
    EngineFixture f(u("library-stale"));
    ASSERT_TRUE(f.reload());
    const QString tool = f.installed + u("/bin/pipeline-tool.py");
    const QString real = f.installed + u("/bin/pipeline-tool-real.py");
    ASSERT_TRUE(QFile::rename(tool, real));
    writeFile(tool, "import os, sys\nif sys.argv[1] == 'save':\n    print('{\"revision\": 4}')\n    sys.exit(6)\n"
                    "os.execv(sys.executable, [sys.executable, sys.argv[0].replace('tool.py', 'tool-real.py')] + sys.argv[1:])\n");
    // Written after the last listing, this pipeline shows up in ids() only once the library is
    // read again. It must be missing after the failed create and present after the next one that
    // works.
    f.storeBehindTheBack(u("later"));
    const auto made = f.create(u("Nightly"));
    ASSERT_TRUE(made);
    ASSERT_FALSE(made->has_value());
    EXPECT_TRUE(std::holds_alternative<PipelineToolError::Stale>(made->error().value));
    EXPECT_FALSE(f.ids().contains(u("later"))) << "a failed create reloaded the library";

    // The replacement has to be removed before the real tool gets its name back, because
    // QFile::rename does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(tool));
    ASSERT_TRUE(QFile::rename(real, tool));
    const auto next = f.create(u("Other"));
    ASSERT_TRUE(next && next->has_value()) << "a failed create held up the next one";
    EXPECT_TRUE(f.ids().contains(u("later")));
}

// A chat whose run names a library pipeline without a frozen copy: the run shows the
// pipeline as the library holds it now, after a new revision is saved and after the id is
// deleted and made again.
TEST(ModelChatRuns, ALibraryPipelinesDocumentFollowsItsSavesAndRecreation)
{
    EngineFixture f(u("runs-library-document"));
    ASSERT_TRUE(f.reload());
    ASSERT_EQ(f.create(u("Fast")), Created(u("fast")));
    const QUuid chat = f.chat(true);
    // The event log below refers to the chat's entry by this id, written in upper case and without
    // braces.
    const QString message = f.model.conversations().entriesInChat(chat).constLast().id.toString(QUuid::WithoutBraces).toUpper();
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(u("runs-library-document-work"));
    // The binding ties the chat to run-1, and the event file must lie in the folder of that name
    // for the model to find it.
    binding.activeRunID = u("run-1");
    binding.startedAt = kNow;
    f.model.conversations().setSession(binding, chat);
    const QString events = f.files.engineState + u("/runs/run-1/run-events.jsonl");
    QDir().mkpath(QFileInfo(events).path());
    QByteArray lines;
    // Adds one more event to the log and writes the whole log again, so each refresh has something
    // new to read. If the answer, the run or its document is missing, it returns a text that
    // matches no expected name, and the test fails there without opening an empty value.
    auto nameAfterNextEvent = [&]() -> QString {
        lines += "{\"stage\":\"worker\",\"state\":\"running\",\"pipeline\":\"fast\",\"message_id\":\"" + message.toUtf8() + "\"}\n";
        writeFile(events, lines);
        std::optional<bool> folded;
        f.model.refreshChatRun(chat, &f.model, [&](bool r) { folded = r; });
        if (!waitFor("the read", [&] { return folded.has_value(); }) || !f.model.chatRun(chat) || !f.model.chatRun(chat)->document)
            return u("(no document)");
        return f.model.chatRun(chat)->document->name;
    };
    EXPECT_EQ(nameAfterNextEvent(), u("Fast"));

    // The editor's save: a new revision, then a reload.
    PipelineDocument edited = f.model.chatRun(chat)->document.value();
    edited.name = u("Faster");
    std::optional<PipelineWriteResult> saved;
    // The save goes straight to the client, for the pipeline at revision 1. The reload that
    // follows is what brings the new revision into the model's library.
    f.model.client().pipelines().savePipeline(edited, 1, &f.model, [&](const PipelineWriteResult& r) { saved = r; });
    ASSERT_TRUE(waitFor("the save", [&] { return saved.has_value(); }));
    ASSERT_TRUE(f.reload());
    EXPECT_EQ(nameAfterNextEvent(), u("Faster")) << "the run kept the document of an earlier revision";

    // Deleted and made again under the same id, at revision 1 once more.
    ASSERT_EQ(f.remove(u("fast")), true);
    // The slug of "FAST" is "fast" again, and the new pipeline starts at revision 1 like the first
    // one. Id and revision are therefore the same as at the start, and only the name shows which
    // document the run uses.
    ASSERT_EQ(f.create(u("FAST")), Created(u("fast")));
    EXPECT_EQ(nameAfterNextEvent(), u("FAST")) << "the run kept the deleted pipeline's document";
}

TEST(ModelPipelineLibrary, DeletingClearsEveryReferenceAndAFailureStillReloads)
{
    EngineFixture f(u("library-delete"));
    ASSERT_TRUE(f.reload());
    const auto made = f.create(u("Fast"));
    ASSERT_TRUE(made && made->has_value());
    const QUuid chat = f.chat(true);
    const QUuid other = f.chat(true);
    // One call makes two references, the chat's pin and the default. The automation below adds a
    // third, and deleting the pipeline has to clear all of them.
    f.model.setChatPipeline(u("fast"), chat);
    // This chat is pinned to another pipeline, to show that the deletion clears only references to
    // the deleted id.
    f.model.conversations().setPipelineID(u("plain"), other);
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = f.product;
    automation.name = u("Nightly");
    automation.pipelineID = u("fast");
    ASSERT_TRUE(f.model.automations().add(automation));

    EXPECT_EQ(f.remove(u("fast")), true);
    EXPECT_EQ(f.model.settings().defaultPipelineID, std::nullopt);
    EXPECT_EQ(f.pinned(chat), std::nullopt);
    EXPECT_EQ(f.pinned(other), u("plain"));
    EXPECT_EQ(f.model.automations().automation(automation.id)->pipelineID, std::nullopt);
    EXPECT_FALSE(f.ids().contains(u("fast")));
    EXPECT_FALSE(QFileInfo::exists(f.storedPath(u("fast"))));

    // A built-in cannot be deleted: nothing is cleared, and the library is read again.
    f.model.conversations().setPipelineID(u("plain"), chat);
    // Serves as a sign that the library was read again: the model can learn of this file only
    // through a new listing, which a refused delete must still cause.
    f.storeBehindTheBack(u("later"));
    EXPECT_EQ(f.remove(u("plain")), false);
    EXPECT_EQ(f.pinned(chat), u("plain"));
    EXPECT_TRUE(f.ids().contains(u("later"))) << "a failed delete did not reload the library";
}

TEST(ModelPipelineLibrary, ImportsInstallUnderFreeIDsArmAndDiscard)
{
    EngineFixture f(u("library-import"));
    ASSERT_TRUE(f.reload());
    // The empty document id makes the model fall back to the slug of the name. The next import
    // asks for that id openly and, as it is taken now, gets the number 2.
    const auto first = f.install(f.quarantined(u("q-00000000000000a1"), QString(), u("Нічний огляд")));
    ASSERT_TRUE(first && first->has_value());
    EXPECT_EQ(**first, u("nicnij-oglad")) << "an empty document id takes the slug of the name";
    const auto second = f.install(f.quarantined(u("q-00000000000000a2"), u("nicnij-oglad"), u("Again")));
    ASSERT_TRUE(second && second->has_value());
    EXPECT_EQ(**second, u("nicnij-oglad-2"));
    ASSERT_TRUE(f.model.pipelineSummary(u("nicnij-oglad-2")));
    EXPECT_EQ(f.model.pipelineSummary(u("nicnij-oglad-2"))->armed, false);

    std::optional<bool> armed;
    f.model.armPipeline(u("nicnij-oglad-2"), &f.model, [&](bool r) { armed = r; });
    ASSERT_TRUE(waitFor("the arming", [&] { return armed.has_value(); }));
    EXPECT_TRUE(*armed);
    EXPECT_EQ(f.model.pipelineSummary(u("nicnij-oglad-2"))->armed, true);
    // The old answer has to be cleared first, or the wait below would end at once with the value
    // of the first arming.
    armed.reset();
    f.model.armPipeline(u("gone"), &f.model, [&](bool r) { armed = r; });
    ASSERT_TRUE(waitFor("the arming", [&] { return armed.has_value(); }));
    EXPECT_FALSE(*armed);

    // The verdict REJECT stands in both the preview and the quarantine file. The install must
    // answer with Rejected and add nothing to the library.
    const auto rejected = f.install(f.quarantined(u("q-00000000000000a3"), u("bad"), u("Bad"), u("REJECT")));
    ASSERT_TRUE(rejected && !rejected->has_value());
    EXPECT_TRUE(std::holds_alternative<PipelineImportFailure::Rejected>(rejected->error().value));
    EXPECT_FALSE(f.ids().contains(u("bad")));

    const PipelineImportPreview thrown = f.quarantined(u("q-00000000000000a4"), u("thrown"), u("Thrown"));
    // Discarding takes no callback, so the test watches the disk until the quarantine folder is
    // gone.
    f.model.discardImportedPipeline(thrown);
    EXPECT_TRUE(waitFor("the quarantine to go", [&] { return !QFileInfo::exists(f.quarantineFolder(thrown.quarantine)); }));
}

TEST(ModelPipelineLibrary, AFullReadLoadsTheRegistryFirst)
{
    EngineFixture f(u("library-detail"));
    // The outer optional says whether the callback has come, the inner one whether the pipeline
    // was found. For "nowhere" the answer does come, but it is empty.
    std::optional<std::optional<PipelineDetail>> detail;
    // No reload came before this, so the registry checked below can only have been loaded by this
    // call on its way to the detail.
    f.model.loadPipelineRegistryIfNeeded(u("plain"), &f.model, [&](const std::optional<PipelineDetail>& d) { detail = d; });
    ASSERT_TRUE(waitFor("the detail", [&] { return detail.has_value(); }));
    ASSERT_TRUE(detail->has_value());
    EXPECT_EQ((*detail)->document.id, u("plain"));
    EXPECT_EQ((*detail)->kind, u("builtin"));
    EXPECT_TRUE(f.model.pipelineRegistry().has_value());

    detail.reset();
    f.model.loadPipelineRegistryIfNeeded(u("nowhere"), &f.model, [&](const std::optional<PipelineDetail>& d) { detail = d; });
    ASSERT_TRUE(waitFor("the detail", [&] { return detail.has_value(); }));
    EXPECT_FALSE(detail->has_value());
}

} // namespace
} // namespace orvane::test
