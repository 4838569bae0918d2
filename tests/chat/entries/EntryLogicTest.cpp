/*
 * Checks the rules behind a chat entry's look as plain values: how blocks are grouped, how steps
 * are counted and phrased, which items stand under a message and in what order. Most tests are
 * tables of named cases run through one function, and the case's name or verb is streamed on
 * failure so that the broken row can be told. Block groups are first boiled down to short strings,
 * so kind, id and step count are compared in one go. The last test looks up the text keys of the
 * entries' sources in the translation tables.
 */
#include "EntriesTestSupport.h"

#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/BlockViews.h"
#include "chat/views/entries/MessageLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::activityBlock;
using test::markdownBlock;
using Status = BlockActivity::Status;

// "S:id" for a single group, "T:id[n]" for a trace of n steps.
QStringList shape(const std::vector<ConversationBlock>& blocks)
{
    QStringList out;
    // Empty blocks go before the grouping, so one that stands between two steps cannot end their
    // run: A, an empty step, a blank text, B and C come out as one trace of three.
    for (const BlockGroup& g : BlockGroups::groups(ConversationBlock::dropEmpty(blocks)))
        out << (g.kind == BlockGroup::Kind::Trace ? QString("T:%1[%2]").arg(g.id).arg(g.steps.size())
                                                  : QString("S:%1").arg(g.id));
    return out;
}

TEST(EntryBlockGroups, RunsOfThreeOrMoreStepsFoldAndOtherBlocksEndARun)
{
    // The two shapes an empty block takes here: an activity block that has lost its activity, and
    // a markdown block of white space alone.
    ConversationBlock noActivity = activityBlock("ghost");
    noActivity.activity.reset();
    const ConversationBlock blank = markdownBlock("blank", " \n\t");
    ConversationBlock consult = test::consultBlock("c", Status::Done, "ok");
    struct Case {
        const char* name;
        std::vector<ConversationBlock> blocks;
        QStringList expected;
    };
    // A trace is named after its first step, so steps added at its end leave the id as it was.
    // With markdown in between, four steps are two runs of two, each short of three, and all five
    // blocks stand alone. A consult closes the run before it, and the step after it starts a new
    // run.
    const Case cases[] = {
        {"four steps", {activityBlock("A"), activityBlock("B"), activityBlock("C"), activityBlock("D")}, {"T:trace-A[4]"}},
        {"markdown between",
         {activityBlock("A"), activityBlock("B"), markdownBlock("m", "text"), activityBlock("C"), activityBlock("D")},
         {"S:A", "S:B", "S:m", "S:C", "S:D"}},
        {"exactly two", {activityBlock("A"), activityBlock("B")}, {"S:A", "S:B"}},
        {"exactly three", {activityBlock("A"), activityBlock("B"), activityBlock("C")}, {"T:trace-A[3]"}},
        {"consult ends a run",
         {activityBlock("A"), activityBlock("B"), activityBlock("C"), consult, activityBlock("D")},
         {"T:trace-A[3]", "S:c", "S:D"}},
        {"empty ones dropped first",
         {activityBlock("A"), noActivity, blank, activityBlock("B"), activityBlock("C")}, {"T:trace-A[3]"}},
        {"nothing left", {blank, noActivity}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape(c.blocks), c.expected) << c.name;
}

TEST(EntryBlockGroups, IdsStayUniqueWhenToolCallIdsAreMissingOrRepeated)
{
    // Steps without a tool call id, a repeated markdown id and a trace whose first step has
    // none: the first use keeps its id, the others get one from their position.
    const std::vector<ConversationBlock> blocks{
        markdownBlock("m", "one"), activityBlock(""), activityBlock(""), markdownBlock("m", "two"),
        activityBlock(""),         activityBlock("x"), activityBlock("y"), markdownBlock("z", "end"),
    };
    // Positions count from 0 over the whole list: the steps without an id at 1 and 2 become "@1"
    // and "@2", the second "m" at 3 becomes "m@3", and the run from 4 to 6 takes "@4" from its
    // first step although the other two have ids of their own.
    EXPECT_EQ(shape(blocks), QStringList({"S:m", "S:@1", "S:@2", "S:m@3", "T:trace-@4[3]", "S:z"}));
    // A single step's block carries the group's id, which its find anchor uses.
    const auto groups = BlockGroups::groups(blocks);
    // The list holds no empty block, so grouping it without dropping gives the same groups as
    // above, and index 1 is the first step without an id.
    EXPECT_EQ(groups[1].block.id, QString("@1"));
    EXPECT_EQ(groups[1].block.kind, ConversationBlock::Kind::Activity);
    EXPECT_TRUE(groups[1].block.text.isEmpty());
}

TEST(EntryBlockGroups, OnlyAnExactTrailHeadMakesATrail)
{
    // A head without text still makes a trail, the case of its id counts, and a list without
    // blocks is no trail.
    EXPECT_TRUE(BlockGroups::isTrail({markdownBlock("trail-head", "")}));
    EXPECT_FALSE(BlockGroups::isTrail({markdownBlock("Trail-Head", "x")}));
    EXPECT_FALSE(BlockGroups::isTrail({}));
}

TEST(EntryTraceSummary, RunningAndFailedStepsAreCounted)
{
    const QLocale english(QLocale::English);
    const TraceSummary allRunning = TraceSummary::of(
        {test::step("a", Status::Running), test::step("b", Status::Running), test::step("c", Status::Running)}, english);
    // With all three steps running, the last one is told apart as the running step and the summary
    // counts the two others. Neither of them is finished, so it is a bare count.
    ASSERT_TRUE(allRunning.running);
    EXPECT_EQ(allRunning.running->toolCallID, QString("c"));
    EXPECT_EQ(allRunning.summary, QString("2 steps"));
    EXPECT_TRUE(allRunning.failedText.isEmpty());

    const TraceSummary mixed = TraceSummary::of(
        {test::step("a", Status::Done, "Read"), test::step("b", Status::Failed, "Read"),
         test::step("c", Status::Running, "Read")},
        english);
    EXPECT_EQ(mixed.failures, 1);
    EXPECT_EQ(mixed.failedText, QString("· 1 failed"));
    // The wording of the counted phrases is left open here; what matters is that one done and one
    // failed step give something other than the bare count of the case above.
    EXPECT_FALSE(mixed.summary.isEmpty());
    EXPECT_NE(mixed.summary, QString("2 steps")) << "finished steps give the counted phrases";
}

TEST(EntryStepPhrase, ThePlaceholderTakesTheObjectOnce)
{
    struct Case {
        const char* verb;
        std::optional<QString> object;
        QString phrase;
        std::optional<QString> separate;
    };
    // Without an object the placeholder goes and the space before it stays. An object that holds
    // "%@" itself is put in as it is: "a %@ b" gives "Reading a %@ b" and is not filled a second
    // time. A verb with no "%@" hands the object back apart, unless it is empty, which counts as
    // none. Other marks in a verb, such as "%lld", are kept as written.
    const Case cases[] = {
        {"Reading %@", std::nullopt, "Reading ", std::nullopt},
        {"Reading %@", QString("a %@ b"), "Reading a %@ b", std::nullopt},
        {"Thinking", QString(""), "Thinking", std::nullopt},
        {"Thinking", QString("plan.md"), "Thinking", QString("plan.md")},
        {"<b>unknown.key</b> %lld", QString("x"), "<b>unknown.key</b> %lld", QString("x")},
    };
    for (const Case& c : cases) {
        const StepPhrase p = StepPhrase::of(test::step("s", Status::Done, c.verb, c.object));
        EXPECT_EQ(p.phrase, c.phrase) << c.verb;
        EXPECT_EQ(p.separateObject, c.separate) << c.verb;
    }
}

TEST(EntryConsult, LinesAreThePiecesBetweenLineFeeds)
{
    // Pieces without text do not count: "one\n\ntwo\n" splits into "one", "", "two" and "", which
    // makes two lines, and line feeds alone make none.
    EXPECT_EQ(ConsultBlock::lineCount("one\n\ntwo\n"), 2);
    EXPECT_EQ(ConsultBlock::lineCount(""), 0);
    EXPECT_EQ(ConsultBlock::lineCount("\n\n"), 0);
}

TEST(EntryMessageLayout, ItemsUnderAMessageInTheirFixedOrder)
{
    using Item = MessageLayout::Item;
    using D = ConversationEntry::Delivery;
    using Phase = MessageLayout::RepairPhase;
    struct Case {
        const char* name;
        MessageLayout::Facts facts;
        std::vector<Item> expected;
    };
    // All the cards and rows are asked for at once, so the expected list shows the whole order and
    // also what a user's message leaves out: the ExplainRow.
    MessageLayout::Facts everything;
    everything.hasContent = true;
    everything.hasAttachments = true;
    everything.delivery = D::Failed;
    everything.folderTrustCard = everything.colourThemeCard = everything.missingToolCard = everything.noGitCard = true;
    everything.mcpBlockHere = everything.dirtyTreeBlockHere = everything.heavyFilesBlockHere = true;
    everything.oneRunCard = everything.codexWallCard = everything.signInCard = everything.proposalWaits = true;
    everything.repairHere = Phase::Other;
    // This case, the one without a chat and the fixed repair are copies with one field changed, so
    // a difference in their lists comes from that field alone.
    MessageLayout::Facts foreman = everything;
    foreman.isUser = false;
    MessageLayout::Facts noChat = everything;
    noChat.hasChat = false;
    MessageLayout::Facts runningRepair;
    runningRepair.delivery = std::nullopt;
    runningRepair.repairHere = Phase::Running;
    MessageLayout::Facts fixedRepair = runningRepair;
    fixedRepair.repairHere = Phase::Other;
    // No delivery is set here, yet the DeliveryRow is expected: it is where a message says that it
    // is not saved.
    MessageLayout::Facts notKept;
    notKept.kept = false;
    // The dirty tree fact is set, but the message is queued and not failed, so only its delivery
    // row may appear.
    MessageLayout::Facts queuedWithBlocks;
    queuedWithBlocks.delivery = D::Queued;
    queuedWithBlocks.dirtyTreeBlockHere = true;
    // With the same facts a foreman message loses its delivery row, cards and other rows, keeps
    // the proposal buttons and gains the ExplainRow. Without a chat the MCP, dirty tree, heavy
    // files and repair rows go, while the cards stay.
    const Case cases[] = {
        {"everything",
         everything,
         {Item::Header, Item::Content, Item::Attachments, Item::DeliveryRow, Item::FolderTrustCard,
          Item::ColourThemeCard, Item::MissingToolCard, Item::NoGitCard, Item::McpRow, Item::DirtyTreeRow,
          Item::HeavyFilesRow, Item::OneRunCard, Item::RepairRow, Item::CodexWallCard, Item::SignInCard,
          Item::ProposalButtons}},
        {"foreman", foreman, {Item::Header, Item::Content, Item::Attachments, Item::ProposalButtons, Item::ExplainRow}},
        {"no chat",
         noChat,
         {Item::Header, Item::Content, Item::Attachments, Item::DeliveryRow, Item::FolderTrustCard,
          Item::ColourThemeCard, Item::MissingToolCard, Item::NoGitCard, Item::OneRunCard, Item::CodexWallCard,
          Item::SignInCard, Item::ProposalButtons}},
        {"running repair outlives the failure", runningRepair, {Item::Header, Item::RepairRow}},
        {"other repair only while failed", fixedRepair, {Item::Header}},
        {"rows only under a failed message", queuedWithBlocks, {Item::Header, Item::DeliveryRow}},
        {"a message the disk has not taken", notKept, {Item::Header, Item::DeliveryRow}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageLayout::items(c.facts), c.expected) << c.name;

    const std::vector<Item> usable{Item::Header, Item::Content, Item::Attachments, Item::DeliveryRow,
                                   Item::SignInCard, Item::ExplainRow};
    // Walks the enum by number, so it counts on values without gaps and on ExplainRow being the
    // last. An item added behind it would need a new end here, and a new item is expected to be
    // unusable unless it is put in the list above.
    for (int i = 0; i <= int(Item::ExplainRow); ++i) {
        const Item item = Item(i);
        EXPECT_EQ(MessageLayout::usableWhenReadOnly(item),
                  std::find(usable.begin(), usable.end(), item) != usable.end())
            << i;
    }
}

TEST(EntryMessageLayout, ContentWorkedForTakeBackAndDelivery)
{
    using D = ConversationEntry::Delivery;
    ConversationEntry user = test::message(ConversationEntry::Kind::User, "hello");
    user.blocks = {markdownBlock("b", "  \n")};
    EXPECT_EQ(MessageLayout::content(user), MessageLayout::Content::Bubble) << "blank blocks leave the text";
    // One block with text is enough to go from the bubble to blocks, even beside a blank one.
    user.blocks.push_back(markdownBlock("c", "real"));
    EXPECT_EQ(MessageLayout::content(user), MessageLayout::Content::Blocks);
    ConversationEntry foreman = test::message(ConversationEntry::Kind::Foreman, "answer");
    EXPECT_EQ(MessageLayout::content(foreman), MessageLayout::Content::Prose);
    foreman.text.clear();
    EXPECT_EQ(MessageLayout::content(foreman), MessageLayout::Content::None);

    foreman.turnFinished = true;
    // Five seconds is the least that is told: 4900 ms gives nothing and 5000 ms gives 5. An end
    // time alone is not enough, as the last check shows by taking back only the finished flag.
    foreman.turnEndedAt = foreman.at.addMSecs(4900);
    EXPECT_EQ(MessageLayout::workedSeconds(foreman), std::nullopt);
    foreman.turnEndedAt = foreman.at.addMSecs(5000);
    EXPECT_EQ(MessageLayout::workedSeconds(foreman), 5);
    foreman.turnFinished = false;
    EXPECT_EQ(MessageLayout::workedSeconds(foreman), std::nullopt);

    using MessageLayout::Access;
    using MessageLayout::Pointer;
    using MessageLayout::Replacing;
    // Taking back needs all four: the pointer over the message, a message not yet replaced, a chat
    // that can be written to and leave to replace. One of them missing hides the control.
    EXPECT_TRUE(MessageLayout::showsTakeBack(Pointer::Over, std::nullopt, Access::Writable, Replacing::Allowed));
    EXPECT_FALSE(MessageLayout::showsTakeBack(Pointer::Away, std::nullopt, Access::Writable, Replacing::Allowed));
    EXPECT_FALSE(MessageLayout::showsTakeBack(Pointer::Over, D::Replaced, Access::Writable, Replacing::Allowed));
    EXPECT_FALSE(MessageLayout::showsTakeBack(Pointer::Over, D::Failed, Access::ReadOnly, Replacing::Allowed));
    EXPECT_FALSE(MessageLayout::showsTakeBack(Pointer::Over, D::Queued, Access::Writable, Replacing::Refused));

    // A hint handed in takes the place of the fixed one under a queued message. Under a failed one
    // it is dropped, and the row offers to send again instead.
    const auto queuedBusy = MessageLayout::deliveryRow(D::Queued, QString("Busy hint"));
    EXPECT_EQ(queuedBusy.hint, QString("Busy hint"));
    const auto queuedIdle = MessageLayout::deliveryRow(D::Queued, std::nullopt);
    EXPECT_EQ(queuedIdle.hint, QString("Not delivered to the worker yet"));
    const auto failed = MessageLayout::deliveryRow(D::Failed, QString("ignored"));
    EXPECT_TRUE(failed.danger);
    EXPECT_TRUE(failed.offersResend);
    EXPECT_FALSE(failed.hint);
    EXPECT_EQ(MessageLayout::deliveryRow(D::Replaced, std::nullopt).label,
              QString("Replaced — it had already been read"));
    const auto notKept = MessageLayout::notKeptRow();
    EXPECT_EQ(notKept.label, QString("Not saved yet"));
    EXPECT_EQ(notKept.hint, QString("Orvane cannot save it now and keeps it only while it runs"));
    EXPECT_FALSE(notKept.offersResend);
}

TEST(EntryTexts, TablesAreComplete)
{
    QStringList keys = test::uiTextKeys("src/chat/views/entries");
    // A wrong folder or a scan that finds nothing would leave no keys to miss, and the test would
    // pass without checking a single text. The floor of ten stops that.
    ASSERT_GE(keys.size(), 10);
    // These texts with a count are added by name, so they are looked up whether or not the scan
    // finds them.
    keys << "%lld steps" << "· %lld failed" << "%lld lines";
    // The calls work from the inside out: each hands on the keys its table lacks, so a key is fine
    // once one of the four tables has it, and what is left after the last must be nothing.
    for (const char* language : {"uk", "ru"})
        // The cards under a message keep tables of their own.
        EXPECT_EQ(test::untranslatedKeys(
                      QString(":/i18n/chat_held_%1.qm").arg(language),
                      test::untranslatedKeys(
                      QString(":/i18n/chat_uncommitted_%1.qm").arg(language),
                      test::untranslatedKeys(QString(":/i18n/chat_cards_%1.qm").arg(language),
                                             test::untranslatedKeys(QString(":/i18n/chat_entries_%1.qm").arg(language), keys)))),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane
