/*
 * Checks the rules behind the chat's question, report, gate and file cards: what they say, which
 * ones appear and in what order. Most tests build plain values by hand, pass them to static
 * functions and compare the results, so no card widget is shown. The question tests pass one
 * choices object through a run of calls, so each expectation there depends on the clicks before
 * it. The file and thumbnail tests work on real files in temporary directories, because links,
 * missing files and damaged pictures can only be tried on disk.
 */
#include "EntriesTestSupport.h"

#include "chat/views/entries/FileBlocks.h"
#include "chat/views/entries/FilePreview.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/QuestionCard.h"
#include "chat/views/entries/ReportEntry.h"
#include "chat/views/entries/ThumbnailReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace orvane {
namespace cardlogic {

using Kind = ConversationEntry::Kind;
using Item = MessageLayout::Item;

// Builds one question item. The options are taken by value and moved in, and an item is
// single-choice unless the caller asks otherwise.
DecisionRecord::Item item(const QString& question, std::vector<QString> options, bool multi = false)
{
    DecisionRecord::Item i;
    i.question = question;
    i.options = std::move(options);
    i.multiSelect = multi;
    return i;
}

// The headline has three sources in falling order: the stored decision, the live question's
// summary, then the entry's own text. With neither a decision nor a live question, record() gives
// an empty result, so a caller has to check it before reading the headline.
TEST(QuestionCardRules, StoredDecisionWinsOverTheLiveQuestion)
{
    ConversationEntry entry = test::message(Kind::Question, "entry text");
    PendingUserQuestion live;
    live.summary = "live headline";
    EXPECT_EQ(QuestionCard::record(entry, live)->headline, QString("live headline"));
    EXPECT_EQ(QuestionCard::headline(entry, std::nullopt), QString("entry text"));
    DecisionRecord stored;
    stored.headline = "stored";
    // Set on the same entry and checked with the same live question, so the stored decision alone
    // accounts for the changed headline.
    entry.decision = stored;
    EXPECT_EQ(QuestionCard::record(entry, live)->headline, QString("stored"));
    EXPECT_FALSE(QuestionCard::record(test::message(Kind::Question, "x"), std::nullopt));
}

// The arguments are the item, its zero-based index, the number of items and the card's headline.
// The line is dropped only when a single item repeats the headline. With two items the repeat
// stays and gets index + 1 in front, so index 1 gives "2. Which branch?".
TEST(QuestionCardRules, QuestionLinesLeaveOutALoneRepeatAndNumberSeveral)
{
    const auto same = item("Which branch?", {});
    EXPECT_FALSE(QuestionCard::questionLine(same, 0, 1, "Which branch?"));
    EXPECT_EQ(QuestionCard::questionLine(same, 0, 1, "Other"), QString("Which branch?"));
    EXPECT_EQ(QuestionCard::questionLine(same, 0, 2, "Which branch?"), QString("1. Which branch?"));
    EXPECT_EQ(QuestionCard::questionLine(same, 1, 2, "Which branch?"), QString("2. Which branch?"));
}

// choose() updates the choices it is given and returns either text to send at once or a composed
// draft. Which one depends on the number of items and on whether the item allows several options.
TEST(QuestionCardRules, ChoosingAndComposing)
{
    // One multi-select item: order of choosing, a second click removes.
    {
        QuestionCard::Choices choices;
        const std::vector<DecisionRecord::Item> items{item("q", {"A", "B", "C"}, true)};
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "A").composed, QString("A"));
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "C").composed, QString("A, C"));
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "A").composed, QString("C"));
        // B comes after C although the options list it first: A, C, A again and B leave C, B.
        // Sorting the chosen options by their place in the list would break this.
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "B").composed, QString("C, B"));
    }
    // One single-choice item sends at once and chooses nothing.
    {
        QuestionCard::Choices choices;
        const std::vector<DecisionRecord::Item> items{item("q", {"yes", "no"})};
        const auto choice = QuestionCard::choose(choices, items, 0, "no");
        EXPECT_EQ(choice.sendNow, QString("no"));
        EXPECT_FALSE(choice.composed);
        // The answer leaves through sendNow, so no selection may stay behind in the choices.
        EXPECT_TRUE(choices.empty());
    }
    // Two items: one line each, a single choice replaces, an emptied list gives no line.
    {
        QuestionCard::Choices choices;
        const std::vector<DecisionRecord::Item> items{item("branch", {"main", "dev"}), item("files", {"x", "y"}, true)};
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "main").composed, QString("1: main"));
        EXPECT_EQ(QuestionCard::choose(choices, items, 1, "x").composed, QString("1: main\n2: x"));
        EXPECT_EQ(QuestionCard::choose(choices, items, 1, "y").composed, QString("1: main\n2: x, y"));
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "dev").composed, QString("1: dev\n2: x, y"));
        // Choosing the same single option again keeps it. Only multi-select items toggle on a
        // second click.
        EXPECT_EQ(QuestionCard::choose(choices, items, 0, "dev").composed, QString("1: dev\n2: x, y"));
        (void)QuestionCard::choose(choices, items, 1, "x");
        // The step before took x out of "x, y", and this one takes y. With nothing left for the
        // second item its whole line goes, rather than leaving a bare "2: ".
        EXPECT_EQ(QuestionCard::choose(choices, items, 1, "y").composed, QString("1: dev"));
    }
    QuestionCard::Choices none;
    EXPECT_EQ(QuestionCard::compose(none, 3), QString());
    // Whitespace is trimmed at both ends only, so the spaces inside an answer survive. Input that
    // is all whitespace gives no value, which keeps a blank answer from being sent.
    EXPECT_FALSE(QuestionCard::sendable(" \n\t "));
    EXPECT_EQ(QuestionCard::sendable("  a b \n"), QString("a b"));
}

// A manifest's own title beats the task's. For the kind line the manifest's summary comes first,
// then the research outcome, then the report's format, and last the general line. The row with
// research and photos holds the middle of that order in place: the outcome wins over "Before and
// after".
TEST(ReportCardRules, TitleAndKindLineFollowTheirPrecedence)
{
    BacklogTask task;
    task.title = "Task title";
    BacklogTask research = task;
    research.lastOutcome = "succeeded_research";
    ReportManifest video;
    video.format = ReportManifest::Format::Video;
    video.title = "Walk";
    video.summary = "";
    ReportManifest summarized;
    summarized.summary = "Own summary";
    ReportManifest photos;
    photos.format = ReportManifest::Format::Photos;
    ReportManifest notes;
    notes.format = ReportManifest::Format::Notes;

    struct Case {
        // A reference, so the tasks above must outlive the table. The manifest is copied into its
        // row.
        const BacklogTask& task;
        std::optional<ReportManifest> manifest;
        const char* title;
        const char* kind;
    } cases[] = {
        {task, std::nullopt, "Task title", "Reviewed and ready for you"},
        {research, std::nullopt, "Task title", "An answer, not a change"},
        {research, summarized, "Task title", "Own summary"},
        {task, video, "Walk", "Recorded walkthrough"},
        {task, photos, "Task title", "Before and after"},
        {task, notes, "Task title", "Written report"},
        {research, photos, "Task title", "An answer, not a change"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportCardText::title(c.task, c.manifest), QString(c.title));
        EXPECT_EQ(ReportCardText::kindLine(c.task, c.manifest), QString(c.kind)) << c.kind;
    }
}

// Seven gates are open at once, so the first expectation fixes the order of all seven cards as
// well as their presence.
TEST(GateCardRules, EachCardsConditionAndOrder)
{
    ChatGates all;
    all.trustFolder = "/p";
    all.setupBlocked = true;
    all.missingTool = "tmux";
    all.gitFolder = "/p";
    all.handoff = PendingHandoff{"Other run", "/p", {}, false};
    ConversationEntry failed = test::message(Kind::User, "hi");
    failed.delivery = ConversationEntry::Delivery::Failed;
    failed.codexWall = "No Codex window left";
    // Ties the sign-in card to one message by id. The copies of this entry made below keep the id,
    // so they still match.
    all.signInEntryID = failed.id;

    // Takes an entry the whole way to its rows: the entry's own facts first, then what the gates
    // add, then the layout's ordered list.
    const auto itemsFor = [](const ConversationEntry& e, const ChatGates& g) {
        MessageLayout::Facts facts;
        facts.isUser = e.kind == Kind::User;
        facts.delivery = e.delivery;
        facts.hasChat = e.chatID.has_value();
        GateCards::fill(facts, e, g);
        return MessageLayout::items(facts);
    };
    EXPECT_EQ(itemsFor(failed, all),
              (std::vector<Item>{Item::Header, Item::DeliveryRow, Item::FolderTrustCard, Item::ColourThemeCard,
                                 Item::MissingToolCard, Item::NoGitCard, Item::OneRunCard, Item::CodexWallCard,
                                 Item::SignInCard}));
    // Not failed: only the sign-in card, which names its message whatever the delivery.
    for (std::optional<ConversationEntry::Delivery> d :
         {std::optional(ConversationEntry::Delivery::Queued), std::optional(ConversationEntry::Delivery::Replaced),
          std::optional<ConversationEntry::Delivery>()}) {
        ConversationEntry e = failed;
        e.delivery = d;
        const auto items = itemsFor(e, all);
        // Counts are compared instead of the full list, so the other rows are free to differ with
        // the delivery state.
        EXPECT_EQ(std::count(items.begin(), items.end(), Item::SignInCard), 1);
        EXPECT_EQ(std::count(items.begin(), items.end(), Item::NoGitCard), 0);
        EXPECT_EQ(std::count(items.begin(), items.end(), Item::CodexWallCard), 0);
    }
    // A foreman message never shows a gate card; a message without a chat neither.
    ConversationEntry foreman = failed;
    foreman.kind = Kind::Foreman;
    // Kind is the only change here. The failed delivery and the matching sign-in id are still set,
    // yet neither brings up a card.
    EXPECT_EQ(itemsFor(foreman, all), (std::vector<Item>{Item::Header, Item::ExplainRow}));
    ConversationEntry noChat = failed;
    noChat.chatID.reset();
    // Without a chat even the sign-in card goes, though its id matches. The delivery row stays.
    EXPECT_EQ(itemsFor(noChat, all), (std::vector<Item>{Item::Header, Item::DeliveryRow}));
    // The sign-in card only under the held message.
    ChatGates other = all;
    // A fresh id matches no entry, so this card drops out while the other gates stay open.
    other.signInEntryID = QUuid::createUuid();
    const auto items = itemsFor(failed, other);
    EXPECT_EQ(std::count(items.begin(), items.end(), Item::SignInCard), 0);
    // Read-only: the sign-in card stays usable, the others do not.
    EXPECT_TRUE(MessageLayout::usableWhenReadOnly(Item::SignInCard));
    for (Item i : {Item::FolderTrustCard, Item::ColourThemeCard, Item::MissingToolCard, Item::NoGitCard,
                   Item::OneRunCard, Item::CodexWallCard, Item::ProposalButtons})
        EXPECT_FALSE(MessageLayout::usableWhenReadOnly(i));
}

// Only a known tool name yields a package to install. Any other name gets a written instruction
// and no package.
TEST(GateCardRules, OnlyTheTwoKnownToolsGetAnInstall)
{
    for (const char* tool : {"tmux", "jq"}) {
        const auto help = GateCards::toolHelp(tool);
        EXPECT_EQ(help.package, QString(tool));
    }
    // These names hold shell syntax, markup and a placeholder, and must come through as plain
    // text. In the last one, arg() fills the template's %1 once and leaves the %1 inside the name
    // alone, so a second arg() on the result would damage it.
    for (const char* tool : {"git", "python3", "tmux; rm -rf ~", "<b>x</b> %1"}) {
        const auto help = GateCards::toolHelp(tool);
        EXPECT_FALSE(help.package) << tool;
        EXPECT_EQ(help.text, QString("Install %1, then press Send again.").arg(tool));
    }
}

TEST(GateCardRules, CancelLineIsTheSameInEveryLanguage)
{
    EXPECT_EQ(GateCards::cancelLine(), QString::fromUtf8("Гаразд, скасував — нічого не роблю."));
}

// Gives each test a fresh reports tree, removed with the temporary directory. The base sits one
// level below the root, so outside.png is a real file that "../" or a link can reach.
class ArtifactFolder : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString base;
    void SetUp() override
    {
        base = root.filePath("reports");
        // Creates the base folder along with run1. It has to come before the writes, since opening
        // a file does not create its directory.
        QDir().mkpath(base + "/run1");
        write(base + "/run1/a.png", "x");
        write(base + "/run1/empty.txt", "");
        write(root.filePath("outside.png"), "x");
        QFile::link(root.filePath("outside.png"), base + "/run1/link.png");
        QDir().mkpath(base + "/.hidden");
        write(base + "/.hidden/h.png", "x");
    }
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this function only,
    // not SetUp. The file is closed, and its data flushed, when f goes out of scope.
    static void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static ArtifactRef ref(const QString& run, const QString& path, std::optional<qint64> size = std::nullopt)
    {
        ArtifactRef r;
        r.runID = run;
        r.relativePath = path;
        r.displayName = path;
        r.byteSize = size;
        r.kind = ArtifactRef::kindForPath(path);
        return r;
    }
};

// Two of seven references survive, in the order given. The dropped ones are an absolute path, a
// step up to the parent, a hidden run folder, a link leading outside and a file that does not
// exist. An empty file still counts as found.
TEST_F(ArtifactFolder, OnlyFilesInsideTheirRunResolve)
{
    const std::vector<ArtifactRef> refs{ref("run1", "a.png"),          ref("run1", "/etc/passwd"),
                                        ref("run1", "../outside.png"), ref(".hidden", "h.png"),
                                        ref("run1", "link.png"),       ref("run1", "gone.png"),
                                        ref("run1", "empty.txt")};
    const QStringList paths = FileBlockRules::resolved(refs, base);
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].endsWith("/run1/a.png"));
    EXPECT_TRUE(paths[1].endsWith("/run1/empty.txt"));
}

TEST(FileBlockRulesTable, SubtitleAndOpenWay)
{
    using enum FileBlockRules::Presence;
    ArtifactRef r;
    EXPECT_EQ(FileBlockRules::subtitle(r, Missing), QString("This file is no longer where it was made"));
    EXPECT_EQ(FileBlockRules::subtitle(r, Found), QString());
    r.byteSize = 0;
    EXPECT_TRUE(FileBlockRules::subtitle(r, Found).startsWith("0")) << FileBlockRules::subtitle(r, Found).toStdString();
    r.byteSize = -5;
    // A negative size reads the same as zero, so a bad value never shows a minus sign.
    EXPECT_EQ(FileBlockRules::subtitle(r, Found), FileBlockRules::subtitle(ArtifactRef{{}, {}, {}, 0, {}}, Found));
    r.byteSize = 1500;
    // The expected text is built with the default locale too, so the check does not depend on the
    // machine's decimal sign or unit names.
    EXPECT_EQ(FileBlockRules::subtitle(r, Found), QLocale().formattedDataSize(1500, 1, QLocale::DataSizeSIFormat));

    using W = FileBlockRules::OpenWay;
    // No such files are created, so the way to open is decided from the path alone. Scripts are
    // previewed as text. Launchers, application bundles and names without an extension are only
    // shown in their folder, because opening them could start a program.
    const std::pair<const char*, W> ways[] = {
        {"a.png", W::Preview},      {"a.py", W::Preview},         {"run.sh", W::Preview},
        {"build.log", W::Preview},  {"notes.md", W::Preview},     {"page.html", W::Preview},
        {"r.pdf", W::DefaultApp},   {"v.mp4", W::DefaultApp},     {"a.zip", W::DefaultApp},
        {"x.desktop", W::ShowInFolder}, {"app.AppImage", W::ShowInFolder}, {"noext", W::ShowInFolder},
    };
    for (const auto& [path, way] : ways)
        EXPECT_EQ(FileBlockRules::openWay(QString("/r/") + path), way) << path;
}

TEST(FilePreviewRules, IndexIsClampedAndAnEmptyListChangesNothing)
{
    EXPECT_EQ(FilePreview::clampIndex(-3, 3), 0);
    EXPECT_EQ(FilePreview::clampIndex(10, 3), 2);
    EXPECT_EQ(FilePreview::clampIndex(1, 3), 1);
    // The preview is shared, so its paths are compared with what it held before the call and not
    // with an empty list.
    const QStringList before = FilePreview::shared().paths();
    FilePreview::shared().present({}, 2);
    EXPECT_EQ(FilePreview::shared().paths(), before);
}

TEST(ThumbnailReading, SqueezesToFourByThreeAndRefusesBadPictures)
{
    QTemporaryDir dir;
    QImage wide(400, 40, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
    // squeezed() gives exactly the size asked for and ignores the proportions, while fitted()
    // keeps them: 400 × 40 in a 200 × 200 box is halved to 200 × 20.
    const QImage thumb = ThumbnailReader::squeezed(dir.filePath("wide.png"), {208, 156});
    EXPECT_EQ(thumb.size(), QSize(208, 156));
    const QImage fitted = ThumbnailReader::fitted(dir.filePath("wide.png"), {200, 200});
    EXPECT_EQ(fitted.size(), QSize(200, 20));

    QFile corrupt(dir.filePath("corrupt.png"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // Starts with the real PNG signature, so the file is recognised by its content and only fails
    // when the rest is read.
    corrupt.write("\x89PNG\r\n\x1a\n garbage");
    corrupt.close();
    EXPECT_TRUE(ThumbnailReader::squeezed(corrupt.fileName(), {208, 156}).isNull());
    EXPECT_TRUE(ThumbnailReader::squeezed(dir.filePath("none.png"), {208, 156}).isNull());

    // A header that claims 20,000 × 20,000 pixels is refused before decoding.
    QFile bomb(dir.filePath("bomb.ppm"));
    ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
    // The header promises 20,000 × 20,000 × 3 bytes, about 1.2 GB, but only 64 follow. The file is
    // tiny, so its size on disk says nothing about the memory a decode would ask for.
    bomb.write("P6\n20000 20000\n255\n");
    bomb.write(QByteArray(64, '\0'));
    bomb.close();
    EXPECT_TRUE(ThumbnailReader::squeezed(bomb.fileName(), {208, 156}).isNull());
    EXPECT_TRUE(ThumbnailReader::fitted(bomb.fileName(), {1400, 1050}).isNull());
}

// The source texts serve as lookup keys and must match the cards' wording exactly, "%lld"
// included. The list is kept by hand, so a new text is checked only once it is added here. A
// failure prints the keys that lack a translation.
TEST(CardTexts, TablesAreComplete)
{
    const QStringList keys{"%lld of these are no longer on disk",
                           "Needs an access you have and Orvane does not",
                           "This cannot be undone",
                           "This changes what your users will see",
                           "This needs more room than we agreed",
                           "There is no safe way to find out by trying"};
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(test::untranslatedKeys(QString(":/i18n/chat_cards_%1.qm").arg(language), keys), QStringList())
            << language;
}

} // namespace cardlogic
} // namespace orvane
