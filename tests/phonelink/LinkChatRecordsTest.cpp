// The phone's records of a chat and its entries, built from plain values: which entries a
// chat record and a history page carry, how each entry kind looks, the buttons under the
// user's own messages and on the chat's header, and the files an entry names.
#include "model/chat/ActivitySummary.h"
#include "model/chat/ArtifactRef.h"
#include "model/common/RawEnum.h"
#include "model/chat/Attachment.h"
#include "model/chat/BlockActivity.h"
#include "phone/ActionDTO.h"
#include "phonelink/projection/LinkChatRecord.h"
#include "phonelink/projection/LinkEntryRecord.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace orvane;
using orvane::test::u;

namespace {

// Ids on the wire are upper case without braces, while QUuid writes lower case by itself.
QString upperID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The application as the entry records ask it, with fixed answers.
class FixedEntrySource final : public LinkEntrySource {
public:
    bool busy = false;
    bool replaceable = false;
    QStringList roots;
    QString reports;
    QString attachments;
    QSet<QUuid> tasks;
    std::optional<DecisionRecord> pending;
    // Mutable because reportRoots is const and still has to count its calls.
    mutable int rootLookups = 0;
    // Counts retries that were run; handing out the handler does not change it.
    int retries = 0;

    bool chatBusy(const QUuid&) const override { return busy; }
    QString composerHint(const QUuid&) const override { return u("The worker is busy"); }
    bool canReplace(const QUuid&) const override { return replaceable; }
    QStringList reportRoots(const QUuid&, const QUuid&) const override
    {
        ++rootLookups;
        return roots;
    }
    QString reportsFolder() const override { return reports; }
    QString attachmentsFolder() const override { return attachments; }
    bool taskExists(const QUuid& taskID) const override { return tasks.contains(taskID); }
    std::optional<DecisionRecord> taskQuestion(const QUuid&) const override { return pending; }
    LinkProjection::Handler retry(const QUuid&, const QUuid&) override
    {
        // Answers with no error, which is how a handler reports success.
        return [this](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            ++retries;
            answer(std::nullopt);
        };
    }
};

// Gives a fresh id and a fixed time, so entries never collide and durations can be set relative to
// that time. Everything else keeps its default until a test sets it.
ConversationEntry entryOf(ConversationEntry::Kind kind, const QString& text = u("text"))
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = QUuid::createUuid();
    entry.kind = kind;
    entry.at = test::kNow;
    entry.text = text;
    return entry;
}

// A button without an id gives an empty text in the list, so it shows up in the comparison instead
// of dropping out.
QStringList actionIDs(const QJsonArray& actions)
{
    QStringList ids;
    for (const QJsonValue& action : actions)
        ids.append(action.toObject().value(u("id")).toString());
    return ids;
}

QStringList actionLabels(const QJsonArray& actions)
{
    QStringList labels;
    for (const QJsonValue& action : actions)
        labels.append(action.toObject().value(u("label")).toString());
    return labels;
}

} // namespace

// The newest 60 go with the chat record; a history page is cut before the entry the phone
// names, 1 … 200 long, and an entry the chat no longer shows means the newest page.
TEST(LinkChatRecords, TheChatRecordAndEachPageTakeTheirCut)
{
    using Span = LinkChatRecord::Span;
    // A span holds its start, the position after its last entry, and whether older entries remain.
    // For 75 entries the newest 60 begin at 75 - 60 = 15 and something is left before them; with
    // exactly 60 nothing is.
    EXPECT_EQ(LinkChatRecord::newest(75), (Span{15, 75, true}));
    EXPECT_EQ(LinkChatRecord::newest(60), (Span{0, 60, false}));
    EXPECT_EQ(LinkChatRecord::newest(0), (Span{0, 0, false}));

    struct Case {
        const char* what;
        qsizetype count;
        // The position of the entry the page must end before, which is itself not included. One
        // outside the chat, such as 900 of 250, is treated like none at all.
        std::optional<qsizetype> before;
        // Without a value it counts as 40, otherwise it is brought into 1 … 200. So 500 before
        // position 210 starts at 210 - 200 = 10, and both 0 and -7 give the single entry at 99.
        std::optional<qint64> limit;
        Span expected;
    };
    // Positions counted from 0: "entry 211" is position 210.
    const Case cases[] = {
        {"the newest page", 250, std::nullopt, 40, {210, 250, true}},
        {"forty before entry 211", 250, 210, 40, {170, 210, true}},
        {"a limit above 200 counts as 200", 250, 210, 500, {10, 210, true}},
        {"the oldest page has nothing before it", 250, 40, 40, {0, 40, false}},
        {"no limit is 40", 250, std::nullopt, std::nullopt, {210, 250, true}},
        {"limit 0 is one entry", 250, 100, 0, {99, 100, true}},
        {"a negative limit is one entry", 250, 100, -7, {99, 100, true}},
        {"before the first entry nothing is left", 250, 0, 40, {0, 0, false}},
        {"an entry not shown means the newest page", 250, 900, 40, {210, 250, true}},
        {"a chat with nothing", 0, std::nullopt, 40, {0, 0, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkChatRecord::page(c.count, c.before, c.limit), c.expected) << c.what;
}

// Each kind has its wire kind and author; task entries and reports of removed tasks are
// never sent.
TEST(LinkChatRecords, EachEntryKindHasItsWireKindAndAuthor)
{
    using Kind = ConversationEntry::Kind;
    // The records object reads from the source and puts handlers, files and reports into the
    // projection, so a test looks at both the returned JSON and the projection.
    FixedEntrySource source;
    LinkProjection into;
    LinkEntryRecord records(source, into);
    const QUuid chat = QUuid::createUuid();
    const QUuid task = QUuid::createUuid();
    // The one task that exists; any other id stands for a removed task.
    source.tasks.insert(task);

    struct Case {
        Kind kind;
        // No value means that the entry must give no record at all, which is different from a
        // record with an empty kind.
        std::optional<QString> kind_;
        QString author;
    };
    const Case cases[] = {
        {Kind::User, u("user"), u("You")},         {Kind::Foreman, u("agent"), u("Corvathane")},
        {Kind::Codex, u("codex"), u("Codex")},     {Kind::Question, u("question"), u("Corvathane")},
        {Kind::Decision, u("decision"), QString()}, {Kind::Event, u("event"), QString()},
        {Kind::Task, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        const auto record = records.entry(entryOf(c.kind), chat, false);
        // Checked with ASSERT because the lines after it read both optionals; a task entry ends
        // its round at the next check.
        ASSERT_EQ(record.has_value(), c.kind_.has_value()) << int(c.kind);
        if (!record)
            continue;
        EXPECT_EQ(record->value(u("kind")).toString(), *c.kind_);
        EXPECT_EQ(record->value(u("author")).toString(), c.author);
    }
    // One report entry goes through three states: no task, an unknown task and a known one. Only
    // the last gives a record, and its author is empty.
    ConversationEntry report = entryOf(Kind::Report);
    EXPECT_FALSE(records.entry(report, chat, false)) << "a report with no task";
    report.taskID = QUuid::createUuid();
    EXPECT_FALSE(records.entry(report, chat, false)) << "a report whose task was removed";
    report.taskID = task;
    const auto kept = records.entry(report, chat, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value(u("kind")).toString(), u("report"));
    EXPECT_EQ(kept->value(u("author")).toString(), QString());
}

// The end must be strictly later and the turn known to be finished. In the other cases there is no
// value, not 0, so a turn is never said to have worked for no time.
TEST(LinkChatRecords, OnlyATurnThatEndedAfterItsEntryTellsHowLongItWorked)
{
    struct Case {
        const char* what;
        std::optional<bool> finished;
        // Counted from the entry's own time, so 0 means the same moment and -10 an end before it.
        std::optional<qint64> endedAfterMs;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"ended 2.5 s later", true, 2500, 2500},
        {"ended at the entry's moment", true, 0, std::nullopt},
        {"ended before it", true, -10, std::nullopt},
        {"not finished", false, 2500, std::nullopt},
        {"no end known", true, std::nullopt, std::nullopt},
        {"no word on the turn", std::nullopt, 2500, std::nullopt},
    };
    for (const Case& c : cases) {
        ConversationEntry entry = entryOf(ConversationEntry::Kind::Foreman);
        // An unset value stays different from false here, though both give no duration.
        entry.turnFinished = c.finished;
        if (c.endedAfterMs)
            entry.turnEndedAt = entry.at.addMSecs(*c.endedAfterMs);
        EXPECT_EQ(LinkEntryRecord::workedMs(entry), c.expected) << c.what;
    }
}

// A message that failed and that nothing answered offers "Send again" (with its handler)
// then "Edit"; a replaced one offers nothing; an archived chat's messages show their
// delivery but offer nothing.
TEST(LinkChatRecords, TheUsersOwnMessagesOfferWhatCanStillBeDone)
{
    FixedEntrySource source;
    const QUuid chat = QUuid::createUuid();
    // One entry serves all the cases, so its id, and with it the expected action ids, stays the
    // same while its delivery changes.
    ConversationEntry entry = entryOf(ConversationEntry::Kind::User);
    const QString id = upperID(entry.id);

    struct Case {
        const char* what;
        std::optional<ConversationEntry::Delivery> delivery;
        // Whether the message can still be taken back. It decides on the edit button, and busy
        // decides its wording: "Edit" or "Stop and edit". Neither takes away "Send again".
        bool replaceable;
        bool busy;
        bool archived;
        QStringList labels;
    };
    const Case cases[] = {
        {"failed, unanswered", ConversationEntry::Delivery::Failed, true, false, false, {u("Send again"), u("Edit")}},
        {"failed while the chat works", ConversationEntry::Delivery::Failed, true, true, false,
         {u("Send again"), u("Stop and edit")}},
        {"failed and answered since", ConversationEntry::Delivery::Failed, false, false, false, {u("Send again")}},
        {"delivered, unanswered", std::nullopt, true, false, false, {u("Edit")}},
        {"replaced", ConversationEntry::Delivery::Replaced, true, false, false, {}},
        {"archived", ConversationEntry::Delivery::Failed, true, false, true, {}},
    };
    for (const Case& c : cases) {
        entry.delivery = c.delivery;
        source.replaceable = c.replaceable;
        source.busy = c.busy;
        // A new projection for each case: a retry handler left over from an earlier one would make
        // the check for its absence fail.
        LinkProjection into;
        LinkEntryRecord records(source, into);
        const auto record = records.entry(entry, chat, c.archived);
        ASSERT_TRUE(record);
        const QJsonArray actions = record->value(u("actions")).toArray();
        EXPECT_EQ(actionLabels(actions), c.labels) << c.what;
        // The handler must be in the table exactly when the button is shown, so no button leads
        // nowhere and no hidden action can be run.
        EXPECT_EQ(into.actions.contains(u("retry:") + id), c.labels.contains(u("Send again"))) << c.what;
        // The delivery note depends on the delivery alone, which is why the archived and the
        // replaced message have one without any button.
        EXPECT_EQ(record->contains(u("delivery")), c.delivery.has_value()) << c.what;
        for (const QJsonValue& action : actions) {
            const QJsonObject one = action.toObject();
            // Picks out the edit buttons by kind, since their label changes with the chat's state.
            if (one.value(u("kind")).toString() != u("takeBack"))
                continue;
            // Done through "entry.takeBack": a target, and nothing in the table.
            EXPECT_EQ(one.value(u("id")).toString(), u("takeBack:") + id);
            EXPECT_EQ(one.value(u("target")).toString(), id);
            EXPECT_FALSE(into.actions.contains(u("takeBack:") + id));
        }
    }
    // The handler handed out is the source's.
    entry.delivery = ConversationEntry::Delivery::Failed;
    LinkProjection into;
    LinkEntryRecord records(source, into);
    (void)records.entry(entry, chat, false);
    // Starts out holding an error, so that it is empty afterwards only if the handler really
    // answered with success.
    std::optional<LinkError> error = LinkError{};
    into.actions.value(u("retry:") + id)(std::nullopt, [&](std::optional<LinkError> e) { error = e; });
    EXPECT_FALSE(error);
    // Exactly one, because building the records in the loop handed out handlers without running
    // them.
    EXPECT_EQ(source.retries, 1);
}

TEST(LinkChatRecords, DeliveryNotesSayWhyAMessageHasNotSimplyGoneOut)
{
    using Delivery = ConversationEntry::Delivery;
    // Being busy changes the text of a queued message alone, where the hint passed in replaces the
    // standard wording. A failed message reads the same in a working chat.
    struct Case {
        Delivery delivery;
        bool busy;
        QString code;
        QString label;
    };
    const Case cases[] = {
        {Delivery::Queued, false, u("queued"), u("Queued up · Not delivered to the worker yet")},
        {Delivery::Queued, true, u("queued"), u("Queued up · The worker is busy")},
        {Delivery::Failed, true, u("failed"), u("Not delivered")},
        {Delivery::Replaced, false, u("replaced"), u("Replaced — it had already been read")},
    };
    for (const Case& c : cases) {
        // Comparing the whole object also rules out any key besides the code and the label.
        const QJsonObject note = LinkEntryRecord::delivery(c.delivery, c.busy, u("The worker is busy"));
        EXPECT_EQ(note, (QJsonObject{{u("code"), c.code}, {u("label"), c.label}})) << c.label.toStdString();
    }
}

// A stored file gets a reference the file table resolves to it, and its size while it
// exists; a link has neither.
TEST(LinkChatRecords, AttachmentsBecomeFilesThePhoneCanFetchByReference)
{
    FixedEntrySource source;
    // The folder's name has a space in it, so the path in the file table has to survive one.
    source.attachments = test::makeTempDir(u("phone attachments"));
    QFile stored(QDir(source.attachments).filePath(u("note.txt")));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("12345");
    // Closed before the record is built; bytes still in the buffer would be missing from the size.
    stored.close();
    LinkProjection into;
    LinkEntryRecord records(source, into);

    // The path is relative to the attachments folder, and the name is what the user sees. They are
    // the same here and differ for the deleted file below.
    Attachment file;
    file.id = QUuid::createUuid();
    file.kind = AttachmentKind::File;
    file.filename = u("note.txt");
    file.relativePath = u("note.txt");
    const FileDTO fetched = records.attachment(file);
    const QString ref = u("att:") + upperID(file.id);
    EXPECT_EQ(fetched.ref, ref);
    EXPECT_EQ(fetched.kind, u("document"));
    EXPECT_EQ(fetched.size, 5);
    // The phone is given the reference alone; the full path stays in this table.
    EXPECT_EQ(into.files.value(ref), stored.fileName());

    // A new id gives a new reference; with the old one this file would replace the first in the
    // table and the count at the end would be 1.
    file.id = QUuid::createUuid();
    file.relativePath = u("deleted.txt");
    const FileDTO gone = records.attachment(file);
    EXPECT_EQ(gone.ref, u("att:") + upperID(file.id)) << "the reference stays";
    EXPECT_FALSE(gone.size) << "a deleted file has no size, not zero";

    Attachment link;
    link.id = QUuid::createUuid();
    link.kind = AttachmentKind::Link;
    link.filename = u("Docs");
    link.urlString = u("https://example.org/docs");
    // A link carries its address instead of a reference, so there is nothing for the phone to
    // fetch from this computer.
    const FileDTO linked = records.attachment(link);
    EXPECT_FALSE(linked.ref);
    EXPECT_FALSE(linked.size);
    EXPECT_EQ(linked.kind, u("link"));
    EXPECT_EQ(linked.url, u("https://example.org/docs"));
    // The stored file and the deleted one. A deleted file keeps its place in the table, and the
    // link never had one.
    EXPECT_EQ(into.files.size(), 2);
}

TEST(LinkChatRecords, AStepReadsAsOneSentenceWithItsStatusAndKind)
{
    // The object takes the place of %@ in the verb. An absent one leaves the space before it,
    // giving "runs ". A verb without a placeholder gets the object appended after a space, unless
    // it is empty. An unknown status is told as done.
    struct Case {
        const char* verb;
        std::optional<QString> object;
        BlockActivity::Status status;
        QString sentence;
        QString statusText;
    };
    const Case cases[] = {
        {"runs %@", u("make"), BlockActivity::Status::Running, u("runs make"), u("running")},
        {"runs %@", std::nullopt, BlockActivity::Status::Done, u("runs "), u("done")},
        {"working", u(""), BlockActivity::Status::Failed, u("working"), u("failed")},
        {"working", u("it"), BlockActivity::Status::Unknown, u("working it"), u("done")},
    };
    for (const Case& c : cases) {
        BlockActivity activity;
        activity.verbKey = QString::fromUtf8(c.verb);
        activity.object = c.object;
        activity.status = c.status;
        EXPECT_EQ(LinkEntryRecord::activitySentence(activity), c.sentence) << c.verb;
        FixedEntrySource source;
        LinkProjection into;
        LinkEntryRecord records(source, into);
        // Sent through a full block as well, since the status and kind texts are found on the wire
        // record and not in the sentence.
        const QJsonObject block = records.block(
            ConversationBlock::make(u("b"), ConversationBlock::Kind::Activity, u("x"), activity), {}, std::nullopt);
        EXPECT_EQ(block.value(u("activity")).toObject().value(u("status")).toString(), c.statusText);
        // Compared with what the classification returns for the verb, not with a fixed text, so
        // the test holds when the classification changes and fails when the record stops following
        // it.
        EXPECT_EQ(block.value(u("activity")).toObject().value(u("kind")).toString(),
                  enumRaw(ActivitySummary::classify(activity.verbKey)));
    }
}

// Only an agent's prose links the files it names under the chat's report folders, at most
// eight; the folders are looked up once per chat in one build.
TEST(LinkChatRecords, AnAnswersProseLinksAtMostEightFilesItNames)
{
    FixedEntrySource source;
    const QString root = test::makeTempDir(u("phone-roots"));
    source.roots = {root};
    QStringList names;
    // Ten files, two more than an answer may link, so the limit is really reached. Opening them
    // for writing creates them, empty, on disk.
    for (int i = 0; i < 10; ++i) {
        QFile file(QDir(root).filePath(u("f%1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        names.append(file.fileName());
    }
    // One full path on each line; all four cases use this same text, so a difference in links
    // comes from the kinds alone.
    const QString prose = names.join(u("\n"));
    const QUuid chat = QUuid::createUuid();
    LinkProjection into;
    // Made once, outside the loop: the folder lookup is remembered by this object, and a new one
    // for each case would ask again.
    LinkEntryRecord records(source, into);

    struct Case {
        const char* what;
        ConversationEntry::Kind entryKind;
        ConversationBlock::Kind blockKind;
        // Both conditions count: the entry must come from an agent and the block must be prose. An
        // agent's error and the user's own text name the same files and get no links.
        qsizetype links;
    };
    const Case cases[] = {
        {"an agent's prose", ConversationEntry::Kind::Foreman, ConversationBlock::Kind::Markdown, 8},
        {"Codex's prose", ConversationEntry::Kind::Codex, ConversationBlock::Kind::Markdown, 8},
        {"an agent's error", ConversationEntry::Kind::Foreman, ConversationBlock::Kind::Error, 0},
        {"the user's own text", ConversationEntry::Kind::User, ConversationBlock::Kind::Markdown, 0},
    };
    for (const Case& c : cases) {
        ConversationEntry entry = entryOf(c.entryKind);
        entry.blocks = {ConversationBlock::make(u("b"), c.blockKind, prose)};
        const auto record = records.entry(entry, chat, false);
        ASSERT_TRUE(record);
        const QJsonObject block = record->value(u("blocks")).toArray().at(0).toObject();
        EXPECT_EQ(block.value(u("links")).toArray().size(), c.links) << c.what;
        // Without links the key is left out; an empty list is not written.
        EXPECT_EQ(block.contains(u("links")), c.links > 0) << c.what;
    }
    EXPECT_EQ(source.rootLookups, 1) << "one chat, one lookup";
    // Both answers name the same files, so the second adds nothing and the table holds 8, not 16.
    EXPECT_EQ(into.files.size(), 8);
}

TEST(LinkChatRecords, AQuestionShowsItsDecisionOrWhatItsTaskWaitsOn)
{
    DecisionRecord decision;
    // Present but empty, unlike an absent headline, and it must still fall back to the entry's
    // text.
    decision.headline = QString();
    decision.gateLabelKey = u("Pick one");
    decision.recommendation = u("Take A");
    DecisionRecord::Item item;
    item.question = u("Which?");
    // The same option twice, to show that duplicates are kept. Descriptions are looked up by the
    // option's text, so the single one for A belongs to both.
    item.options = {u("A"), u("A"), u("B")};
    item.optionDescriptions = OptionDescriptions{{u("A"), u("the first")}};
    decision.items = {item};
    // Stands for what the task is waiting on; a headline is all it has.
    DecisionRecord waiting;
    waiting.headline = u("The worker asks");

    ConversationEntry entry = entryOf(ConversationEntry::Kind::Question, u("Entry text"));
    // With neither a decision of its own nor one from the task, the question uses a standard
    // eyebrow and the entry's text, has no items, and can still be answered.
    const QJsonObject plain = LinkEntryRecord::question(entry, std::nullopt, false);
    EXPECT_EQ(plain.value(u("eyebrow")).toString(), u("Needs your answer"));
    EXPECT_EQ(plain.value(u("headline")).toString(), u("Entry text"));
    EXPECT_TRUE(plain.value(u("items")).toArray().isEmpty());
    EXPECT_TRUE(plain.value(u("answerable")).toBool());

    // An entry without its own decision takes the headline of the task's question over its own
    // text.
    EXPECT_EQ(LinkEntryRecord::question(entry, waiting, false).value(u("headline")).toString(), u("The worker asks"));

    entry.decision = decision;
    // Once the entry has a decision, the waiting one no longer matters: the empty headline is
    // filled from the entry's text and not with "The worker asks".
    const QJsonObject own = LinkEntryRecord::question(entry, waiting, false);
    EXPECT_EQ(own.value(u("eyebrow")).toString(), u("Pick one"));
    EXPECT_EQ(own.value(u("headline")).toString(), u("Entry text")) << "an empty headline gives the entry's text";
    EXPECT_EQ(own.value(u("recommendation")).toString(), u("Take A"));
    // The decision never set a situation, so the key is left out.
    EXPECT_FALSE(own.contains(u("situation")));
    const QJsonArray options = own.value(u("items")).toArray().at(0).toObject().value(u("options")).toArray();
    ASSERT_EQ(options.size(), 3) << "two options of one text both appear";
    EXPECT_EQ(options.at(0).toObject(), options.at(1).toObject());
    EXPECT_EQ(options.at(0).toObject().value(u("detail")).toString(), u("the first"));
    EXPECT_FALSE(options.at(2).toObject().contains(u("detail")));

    // The last argument says that the chat is archived, which closes a question that would
    // otherwise be open.
    EXPECT_FALSE(LinkEntryRecord::question(entry, std::nullopt, true).value(u("answerable")).toBool()) << "archived";
    // From here on the entry has its answer, so it is closed even in a chat that is not archived.
    entry.answer = u("A");
    EXPECT_FALSE(LinkEntryRecord::question(entry, std::nullopt, false).value(u("answerable")).toBool())
        << "answered on its card already";
}

namespace {

// Which chat-level handler ran.
class CountingChatActions final : public LinkChatActions {
public:
    // Names in the order the handlers ran; asking for a handler adds nothing.
    QStringList ran;
    // Noted when the handler is asked for, so it can be checked without running it.
    std::optional<QUuid> automation;

    // Keeps the pointer and not a copy of the text, so pass a literal. The handler also points
    // back to this object, which must still exist when it runs.
    LinkProjection::Handler named(const char* name)
    {
        return [this, name](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            ran.append(QString::fromLatin1(name));
            answer(std::nullopt);
        };
    }
    LinkProjection::Handler stop(const QUuid&) override { return named("stop"); }
    LinkProjection::Handler merge(const QUuid&) override { return named("merge"); }
    LinkProjection::Handler markDone(const QUuid&) override { return named("done"); }
    LinkProjection::Handler discard(const QUuid&) override { return named("discard"); }
    LinkProjection::Handler markReviewed(const QUuid&) override { return named("reviewed"); }
    LinkProjection::Handler makeReport(const QUuid&) override { return named("report"); }
    // The second id is the one to start again, which comes from the chat's closure.
    LinkProjection::Handler runAgain(const QUuid&, const QUuid& id) override
    {
        automation = id;
        return named("run");
    }
};

// Facts with something for each part of the header, so that a test can switch one thing off and
// see what goes. The chat is busy while its status does not say that it is working, which keeps
// apart what depends on the one and on the other.
LinkChatHeaderFacts headerFacts()
{
    LinkChatHeaderFacts facts;
    facts.chatID = QUuid::createUuid();
    facts.title = u("Chat title");
    // The last value says whether the chat is working. It is false here, so the activity and
    // degradation set below must not be sent.
    facts.status = StatusDTO{u("ready"), u("Ready"), u("good"), false};
    facts.activity = u("Reading files");
    facts.degradation = u("Slow");
    facts.busy = true;
    // The last outcome opens a report and gives no button of its own: the expected list has the
    // other four, and reports come from the list further down.
    facts.outcomes = {OutcomeAction::merge(u("main")), OutcomeAction::of(OutcomeAction::Kind::MarkDone),
                      OutcomeAction::of(OutcomeAction::Kind::Discard),
                      OutcomeAction::of(OutcomeAction::Kind::MarkReviewed),
                      OutcomeAction::openReport(u("/r/report.html"))};
    facts.reportStale = true;
    // Oldest first; a report's position here becomes the number in its id. The one in the middle
    // has a title of its own, which also turns its button into "Open the questions".
    facts.reports = {{u("/r/0/report.html"), std::nullopt},
                     {u("/r/1/report.html"), u("Questions of one")},
                     {u("/r/2/report.html"), std::nullopt}};
    facts.closure = ChatClosure{u("This run is over."), QUuid::createUuid(), false};
    return facts;
}

} // namespace

// Stop, the result actions, "Make a report", then every report newest first; each button
// that acts has its handler and each report id its target.
TEST(LinkChatRecords, TheHeaderListsTheChatsButtonsInTheirOrder)
{
    const LinkChatHeaderFacts facts = headerFacts();
    const QString chat = upperID(facts.chatID);
    CountingChatActions actions;
    LinkProjection into;
    const QJsonObject header = LinkChatRecord::header(facts, actions, into);
    const QJsonArray buttons = header.value(u("actions")).toArray();
    const QString report = u("chatReport:") + chat;
    // Nine buttons: stop, four outcomes, "Make a report" and three reports. The sixth has the bare
    // chat report id, while reports add their position to it, so 2 comes first as the newest.
    EXPECT_EQ(actionIDs(buttons), (QStringList{u("stop:") + chat, u("resolveMerge:") + chat, u("resolveDone:") + chat,
                                               u("resolveDiscard:") + chat, u("resolveReviewed:") + chat, report,
                                               report + u(":2"), report + u(":1"), report + u(":0")}));
    EXPECT_EQ(actionLabels(buttons).mid(0, 2), (QStringList{u("Stop"), u("Merge into main")}));
    // Position 3 is the discard button, which asks before it acts.
    EXPECT_EQ(buttons.at(3).toObject().value(u("confirm")).toString(), u("Throw these changes away?"));
    EXPECT_EQ(actionLabels(buttons).mid(6),
              (QStringList{u("Open the report"), u("Open the questions"), u("Open the report")}));
    // Reports run backwards from position 6, so report n is at 8 - n: report 2 at 6, report 1 at 7
    // and report 0 at 8.
    for (int n = 0; n < 3; ++n) {
        const QString id = report + u(":%1").arg(n);
        const QJsonObject button = buttons.at(8 - n).toObject();
        EXPECT_EQ(button.value(u("target")).toString(), id);
        EXPECT_EQ(button.value(u("kind")).toString(), u("report"));
        // Stops the test here if the id is missing, before its entry is read.
        ASSERT_TRUE(into.reports.contains(id));
        EXPECT_EQ(into.reports.value(id).chatReportPath, facts.reports.at(n).path);
        EXPECT_FALSE(into.actions.contains(id)) << "opened by report.open, not invoked";
    }
    // A report's own title is kept, and one without a title takes the chat's.
    EXPECT_EQ(into.reports.value(report + u(":1")).title, u("Questions of one"));
    EXPECT_EQ(into.reports.value(report + u(":0")).title, u("Chat title"));

    // Runs the first six buttons by id, in the order shown. The names collected then prove that
    // each id leads to its own handler and not to a neighbour's.
    for (const QString& id : actionIDs(buttons).mid(0, 6))
        into.actions.value(id)(std::nullopt, [](std::optional<LinkError>) {});
    EXPECT_EQ(actions.ran, (QStringList{u("stop"), u("merge"), u("done"), u("discard"), u("reviewed"), u("report")}));

    const QJsonObject closed = header.value(u("closed")).toObject();
    EXPECT_EQ(closed.value(u("message")).toString(), u("This run is over."));
    EXPECT_EQ(closed.value(u("action")).toObject().value(u("id")).toString(), u("closedRun:") + chat);
    // The id from the closure was passed on unchanged when the button was built; the handler
    // itself is not run here.
    EXPECT_EQ(actions.automation, facts.closure->startAgain);
    EXPECT_TRUE(into.actions.contains(u("closedRun:") + chat));
    // Not working: nothing is told of what it does now.
    EXPECT_FALSE(header.contains(u("activity")));
    EXPECT_FALSE(header.contains(u("degradation")));
}

TEST(LinkChatRecords, AnArchivedChatKeepsOnlyItsReports)
{
    // Archiving is the one difference from the full facts, so everything that goes missing below
    // goes because of it, even "Stop" for a chat that is still marked busy.
    LinkChatHeaderFacts facts = headerFacts();
    facts.archived = true;
    CountingChatActions actions;
    LinkProjection into;
    const QJsonObject header = LinkChatRecord::header(facts, actions, into);
    const QString report = u("chatReport:") + upperID(facts.chatID);
    EXPECT_EQ(actionIDs(header.value(u("actions")).toArray()),
              (QStringList{report + u(":2"), report + u(":1"), report + u(":0")}));
    EXPECT_FALSE(header.contains(u("closed")));
    // Not one handler is registered, so an action id the phone still remembers finds nothing to
    // run in this projection.
    EXPECT_TRUE(into.actions.isEmpty());
}

TEST(LinkChatRecords, AWorkingChatTellsWhatItDoesAndAClosureWithoutARunHasNoButton)
{
    LinkChatHeaderFacts facts = headerFacts();
    // The last value is now true, which is what lets the activity and the degradation through;
    // their texts are the same as before.
    facts.status = StatusDTO{u("working"), u("Working"), u("active"), true};
    // Takes away the outcomes, the stale report and the reports, so being busy is the only reason
    // left for a button.
    facts.outcomes.clear();
    facts.reportStale = false;
    facts.reports.clear();
    // The run is over but there is nothing to start again: the closing message stays and its
    // button goes.
    facts.closure->startAgain.reset();
    CountingChatActions actions;
    LinkProjection into;
    const QJsonObject header = LinkChatRecord::header(facts, actions, into);
    EXPECT_EQ(actionIDs(header.value(u("actions")).toArray()), (QStringList{u("stop:") + upperID(facts.chatID)}));
    EXPECT_EQ(header.value(u("activity")).toString(), u("Reading files"));
    EXPECT_EQ(header.value(u("degradation")).toString(), u("Slow"));
    EXPECT_FALSE(header.value(u("closed")).toObject().contains(u("action")));
    // The whole table is compared, so a leftover closedRun handler without a button would be
    // noticed.
    EXPECT_EQ(into.actions.keys(), QStringList{u("stop:") + upperID(facts.chatID)});
}
