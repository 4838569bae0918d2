/*
 * Builds the JSON record that the phone shows for one conversation entry. entry() is the way in:
 * it turns away entries that get no record, writes the fields common to all kinds, then adds what
 * the entry's kind calls for. Facts about chats, tasks and folders are asked of the
 * LinkEntrySource. File paths and button handlers go into the LinkProjection while the JSON is
 * being written, so a record is of use only together with the projection it was built into.
 * Between calls the builder keeps just the report folders found for each chat.
 */
#include "phonelink/projection/LinkEntryRecord.h"

#include "model/chat/ActivitySummary.h"
#include "model/chat/ArtifactRef.h"
#include "model/chat/Attachment.h"
#include "model/chat/BlockActivity.h"
#include "model/common/RawEnum.h"
#include "model/common/UiText.h"
#include "phone/ActionDTO.h"
#include "phonelink/ComposerOptionsDTO.h"
#include "phonelink/projection/LinkExplanation.h"
#include "phonelink/projection/LinkProposals.h"
#include "prose/FilePathLinks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

// QUuid::toString gives lower-case hex, so the upper-casing settles the spelling. The record's
// "id", the action ids and the takeBack target all go through here and therefore match letter for
// letter.
QString entryRecordID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString entryToneName(ConversationEntry::Tone tone)
{
    return enumRaw(tone);
}

QString entryActivityStatus(BlockActivity::Status status)
{
    switch (status) {
    case BlockActivity::Status::Running: return QStringLiteral("running");
    case BlockActivity::Status::Failed: return QStringLiteral("failed");
    // A step whose end was never read is over all the same.
    case BlockActivity::Status::Done:
    // Shares the way out with Done, so an unknown status is sent as "done".
    case BlockActivity::Status::Unknown: break;
    }
    return QStringLiteral("done");
}

} // namespace

// Both references are kept, not copied: the source and the projection must outlive the builder.
LinkEntryRecord::LinkEntryRecord(LinkEntrySource& source, LinkProjection& into)
    : m_source(source)
    , m_into(into)
{
}

// An empty author is still a value: a report, decision or event has a record without a name. Only
// nullopt makes entry() drop the entry.
std::optional<std::pair<QString, QString>> LinkEntryRecord::kindAndAuthor(ConversationEntry::Kind kind)
{
    using Kind = ConversationEntry::Kind;
    switch (kind) {
    case Kind::User: return std::pair{QStringLiteral("user"), uiText("You")};
    case Kind::Foreman: return std::pair{QStringLiteral("agent"), QStringLiteral("Corvathane")};
    case Kind::Codex: return std::pair{QStringLiteral("codex"), QStringLiteral("Codex")};
    case Kind::Question: return std::pair{QStringLiteral("question"), QStringLiteral("Corvathane")};
    case Kind::Report: return std::pair{QStringLiteral("report"), QString()};
    case Kind::Decision: return std::pair{QStringLiteral("decision"), QString()};
    case Kind::Event: return std::pair{QStringLiteral("event"), QString()};
    case Kind::Task: break;
    }
    return std::nullopt;
}

std::optional<qint64> LinkEntryRecord::workedMs(const ConversationEntry& entry)
{
    // turnFinished has three states; comparing with true turns away both "unset" and "false". The
    // validity checks come before the subtraction, as msecsTo gives 0 for an invalid time.
    if (entry.turnFinished != true || !entry.turnEndedAt || !entry.at.isValid() || !entry.turnEndedAt->isValid())
        return std::nullopt;
    const qint64 worked = entry.at.msecsTo(*entry.turnEndedAt);
    // A turn from 12:00:00.000 to 12:00:02.500 gives 2500. One that ends at or before the entry's
    // own moment, as after a clock change, gives nothing instead of zero or a negative time.
    if (worked <= 0)
        return std::nullopt;
    return worked;
}

QJsonObject LinkEntryRecord::delivery(ConversationEntry::Delivery delivery, bool busy, const QString& hint)
{
    switch (delivery) {
    case ConversationEntry::Delivery::Queued: {
        // The hint counts only while the chat is busy: with the hint "Working" the untranslated
        // label reads "Queued up · Working". In an idle chat the hint is ignored and the fixed
        // reason takes its place.
        const QString why = busy ? hint : uiText("Not delivered to the worker yet");
        return {{QStringLiteral("code"), QStringLiteral("queued")},
                {QStringLiteral("label"), uiText("Queued up") + QStringLiteral(" · ") + why}};
    }
    case ConversationEntry::Delivery::Failed:
        return {{QStringLiteral("code"), QStringLiteral("failed")}, {QStringLiteral("label"), uiText("Not delivered")}};
    case ConversationEntry::Delivery::Replaced: break;
    }
    return {{QStringLiteral("code"), QStringLiteral("replaced")},
            {QStringLiteral("label"), uiText("Replaced — it had already been read")}};
}

QJsonObject LinkEntryRecord::question(const ConversationEntry& entry, const std::optional<DecisionRecord>& pending,
                                      bool archived)
{
    // The entry's own decision wins over the one its task waits on, so a card that carries its
    // question does not change when the worker moves on to another.
    const std::optional<DecisionRecord> decision = entry.decision ? std::optional<DecisionRecord>(*entry.decision)
                                                                  : pending;
    QJsonObject record;
    QJsonArray items;
    // With no decision at all the entry's text becomes the headline, and "items" is still sent, as
    // an empty array.
    if (!decision) {
        record.insert(QStringLiteral("eyebrow"), uiText("Needs your answer"));
        record.insert(QStringLiteral("headline"), entry.text);
    } else {
        // The key is only known at run time, so it is looked up by hand in the "orvane" context.
        // Qt returns the key itself when no translation is found.
        const QString eyebrow = decision->gateLabelKey
                                    ? QCoreApplication::translate("orvane", decision->gateLabelKey->toUtf8().constData())
                                    : uiText("Needs your answer");
        record.insert(QStringLiteral("eyebrow"), eyebrow);
        record.insert(QStringLiteral("headline"), decision->headline.isEmpty() ? entry.text : decision->headline);
        // A field without a value is left out of the record, not sent as null. One that is set to
        // an empty string is still sent.
        const auto optional = [&record](const char* key, const std::optional<QString>& value) {
            if (value)
                record.insert(QLatin1StringView(key), *value);
        };
        optional("situation", decision->situation);
        optional("recommendation", decision->recommendation);
        optional("ifUnanswered", decision->defaultAction);
        optional("unblocks", decision->unblockAction);
        for (const DecisionRecord::Item& item : decision->items) {
            QJsonArray options;
            for (const QString& option : item.options) {
                std::optional<QString> detail;
                // Descriptions are looked up by the option's exact text. An option without one is
                // still offered, only with no detail.
                if (item.optionDescriptions) {
                    const auto found = item.optionDescriptions->find(option);
                    if (found != item.optionDescriptions->end())
                        detail = found->second;
                }
                options.append(OptionDTO::question(option, detail).toJson());
            }
            QJsonObject one{{QStringLiteral("question"), item.question},
                            {QStringLiteral("options"), options},
                            {QStringLiteral("multiSelect"), item.multiSelect}};
            if (item.header)
                one.insert(QStringLiteral("header"), *item.header);
            items.append(one);
        }
    }
    record.insert(QStringLiteral("items"), items);
    // An answered card stays in the chat showing its answer; a second answer would reach the
    // worker as one more message.
    record.insert(QStringLiteral("answerable"), !archived && !entry.answer);
    return record;
}

QString LinkEntryRecord::activitySentence(const BlockActivity& activity)
{
    const QByteArray key = activity.verbKey.toUtf8();
    const QString verb = QCoreApplication::translate("orvane", key.constData());
    const QString object = activity.object.value_or(QString());
    // One pass: an object that itself holds "%@" stays as written.
    if (verb.contains(u"%@"))
        return verb.split(QStringLiteral("%@")).join(object);
    // A verb without a placeholder: "Run" and "ls" give "Run ls". Gathering only the parts that
    // are not empty keeps a stray space away when either is missing.
    QStringList parts;
    if (!verb.isEmpty())
        parts.append(verb);
    if (!object.isEmpty())
        parts.append(object);
    return parts.join(QLatin1Char(' '));
}

std::optional<qint64> LinkEntryRecord::fileSize(const QString& path)
{
    const QFileInfo info(path);
    // A folder counts as no file. An empty file does give a size, 0, which differs from nothing.
    if (!info.exists() || info.isDir())
        return std::nullopt;
    return info.size();
}

FileDTO LinkEntryRecord::attachment(const Attachment& attachment)
{
    // Nothing is stored for this attachment, so the phone gets its description without a size, and
    // the file table stays untouched.
    if (!attachment.relativePath)
        return FileDTO::ofAttachment(attachment, false, std::nullopt);
    const QString path = QDir(m_source.attachmentsFolder()).filePath(*attachment.relativePath);
    FileDTO file = FileDTO::ofAttachment(attachment, true, fileSize(path));
    // The table ties the reference to the full path on this computer. If the file has since gone
    // from the disk, the size is missing but the reference is entered all the same.
    if (file.ref)
        m_into.files.insert(*file.ref, path);
    return file;
}

QStringList LinkEntryRecord::reportRoots(const QUuid& chatID, const QUuid& productID)
{
    // The chat alone is the key: the product given in the first call decides the list for later
    // calls too. An empty list is remembered like any other, so the source is not asked again.
    const auto found = m_roots.constFind(chatID);
    if (found != m_roots.constEnd())
        return *found;
    const QStringList roots = m_source.reportRoots(chatID, productID);
    m_roots.insert(chatID, roots);
    return roots;
}

QJsonObject LinkEntryRecord::block(const ConversationBlock& block, const QStringList& roots,
                                   const std::optional<QUuid>& chatID)
{
    QJsonObject record{{QStringLiteral("id"), block.id},
                       {QStringLiteral("kind"), enumRaw(block.kind)},
                       {QStringLiteral("text"), QString(block.text)}};
    if (block.activity) {
        const BlockActivity& activity = *block.activity;
        // The kind is worked out from the untranslated verb key, so it stays the same in every
        // interface language, while the sentence follows the language.
        QJsonObject step{{QStringLiteral("sentence"), activitySentence(activity)},
                         {QStringLiteral("status"), entryActivityStatus(activity.status)},
                         {QStringLiteral("kind"), enumRaw(ActivitySummary::classify(activity.verbKey))}};
        if (activity.detail)
            step.insert(QStringLiteral("detail"), *activity.detail);
        record.insert(QStringLiteral("activity"), step);
    }
    QJsonArray files;
    // The reports folder is asked for only when there are artifacts to place in it.
    const QString reports = block.artifacts.empty() ? QString() : m_source.reportsFolder();
    for (const ArtifactRef& artifact : block.artifacts)
        files.append(m_into.artifactFileDTO(artifact, reports).toJson());
    record.insert(QStringLiteral("files"), files);
    // Links need Markdown text, a chat to tie them to and folders to look in. "links" is left out
    // when no file is found, unlike "files", which is sent even when empty.
    if (block.kind == ConversationBlock::Kind::Markdown && chatID && !roots.isEmpty()) {
        const QStringList found = FilePathLinks::existingFiles(QString(block.text), roots, kLinksPerBlock);
        if (!found.isEmpty()) {
            QJsonArray links;
            for (const QString& path : found)
                links.append(m_into.linkFileDTO(path, *chatID).toJson());
            record.insert(QStringLiteral("links"), links);
        }
    }
    return record;
}

QJsonArray LinkEntryRecord::userActions(const ConversationEntry& entry, const QUuid& chatID)
{
    QJsonArray actions;
    // delivery is optional, and an unset one equals neither Replaced nor Failed. Such a message
    // skips "Send again" but can still get the edit button below.
    if (entry.delivery == ConversationEntry::Delivery::Replaced)
        return actions;
    const QString id = entryRecordID(entry.id);
    if (entry.delivery == ConversationEntry::Delivery::Failed) {
        ActionDTO retry;
        retry.id = QStringLiteral("retry:") + id;
        retry.label = uiText("Send again");
        retry.style = QStringLiteral("secondary");
        retry.kind = QStringLiteral("invoke");
        m_into.offer(retry, m_source.retry(entry.id, chatID));
        actions.append(retry.toJson());
    }
    if (m_source.canReplace(entry.id)) {
        ActionDTO takeBack;
        takeBack.id = QStringLiteral("takeBack:") + id;
        // A busy chat changes only the label; the id, kind and target stay the same.
        takeBack.label = m_source.chatBusy(chatID) ? uiText("Stop and edit") : uiText("Edit");
        takeBack.style = QStringLiteral("secondary");
        takeBack.kind = QStringLiteral("takeBack");
        // Carried out by "entry.takeBack", not through the action table.
        takeBack.target = id;
        actions.append(takeBack.toJson());
    }
    return actions;
}

std::optional<QJsonObject> LinkEntryRecord::entry(const ConversationEntry& entry, const QUuid& chatID, bool archived)
{
    using Kind = ConversationEntry::Kind;
    // The checks that drop an entry come first, before anything is entered in the projection, so a
    // dropped entry leaves no files or handlers behind there.
    const auto named = kindAndAuthor(entry.kind);
    if (!named)
        return std::nullopt;
    // A report whose task was removed goes with it.
    if (entry.kind == Kind::Report && (!entry.taskID || !m_source.taskExists(*entry.taskID)))
        return std::nullopt;
    // Other kinds get an empty list, which makes block() skip the search for links and spares the
    // source the question.
    const bool answer = entry.kind == Kind::Foreman || entry.kind == Kind::Codex;
    const QStringList roots = answer ? reportRoots(chatID, entry.productID) : QStringList();

    QJsonObject record{{QStringLiteral("id"), entryRecordID(entry.id)},
                       {QStringLiteral("kind"), named->first},
                       {QStringLiteral("author"), named->second},
                       {QStringLiteral("atMs"), entry.at.toMSecsSinceEpoch()},
                       {QStringLiteral("text"), entry.text}};
    QJsonArray blocks;
    for (const ConversationBlock& one : ConversationBlock::dropEmpty(entry.blocks))
        blocks.append(block(one, roots, chatID));
    record.insert(QStringLiteral("blocks"), blocks);
    QJsonArray attachments;
    for (const Attachment& one : entry.attachments)
        attachments.append(attachment(one).toJson());
    record.insert(QStringLiteral("attachments"), attachments);
    record.insert(QStringLiteral("tone"), entryToneName(entry.tone));
    // "finished" is sent for true and for false and is missing when the entry says nothing of a
    // turn. "workedMs" can only follow a true one.
    if (entry.turnFinished)
        record.insert(QStringLiteral("finished"), *entry.turnFinished);
    if (const auto worked = workedMs(entry))
        record.insert(QStringLiteral("workedMs"), *worked);

    // Both arrays start empty and are inserted after the switch whatever the kind, so each record
    // carries the two keys.
    QJsonArray asks;
    QJsonArray actions;
    switch (entry.kind) {
    case Kind::User:
        if (entry.delivery)
            record.insert(QStringLiteral("delivery"),
                          delivery(*entry.delivery, m_source.chatBusy(chatID), m_source.composerHint(chatID)));
        // An archived chat still shows how the message was delivered, but offers no asks or
        // buttons.
        if (!archived) {
            asks = m_source.asks(entry, chatID, m_into);
            actions = userActions(entry, chatID);
        }
        break;
    case Kind::Foreman:
        if (const std::optional<ExplainState> state = m_source.explainState(entry)) {
            const QUuid entryID = entry.id;
            // Turns a chosen depth into the source's handler for this answer. The entry's id is
            // captured by copy, but the builder by pointer, so this must not be called once the
            // builder is gone.
            const auto request = [this, entryID](ExplainProfile depth) { return m_source.explain(entryID, depth); };
            if (const auto explanation = LinkExplanation::record(entry.id, *state, archived, m_into, request))
                record.insert(QStringLiteral("explanation"), explanation->toJson());
        }
        if (!archived) {
            // Both handlers are made here for the same proposal, true to confirm and false to
            // decline. An answer with no waiting proposal keeps its empty actions.
            if (const std::optional<QUuid> proposal = m_source.waitingProposal(entry))
                actions = LinkProposals::actions(*proposal, m_into,
                                                 m_source.answerProposal(entry, *proposal, chatID, true),
                                                 m_source.answerProposal(entry, *proposal, chatID, false));
        }
        break;
    case Kind::Question:
        // An entry without a task has no pending question to fall back on, so question() then
        // works from the entry's own decision or its text.
        record.insert(QStringLiteral("question"),
                      question(entry, entry.taskID ? m_source.taskQuestion(*entry.taskID) : std::nullopt, archived));
        break;
    case Kind::Report:
        // taskID can be read without a check: a report without one was turned away at the top.
        // When the source has no card, the record goes out without "card".
        if (const std::optional<QJsonObject> card = m_source.taskCard(*entry.taskID, archived, m_into))
            record.insert(QStringLiteral("card"), *card);
        break;
    default: break;
    }
    record.insert(QStringLiteral("asks"), asks);
    record.insert(QStringLiteral("actions"), actions);
    return record;
}

} // namespace orvane
