// The entries: reading them, adding them to the right chat, editing and removing them.
// Every change that matters ends with the coalesced save, which journals what changed.
#include "persistence/ConversationStore.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

namespace orvane {

namespace {

// undeliveredNotice fills the placeholder and quotedSnippet reads the text back from around it, so
// a change of this wording also changes which stored notices match the pattern.
const char* const kUndeliveredNotice
    = "This message never reached the worker — the run it was queued in is gone. Send it again: “%@”";
// clearUndeliveredNotices finds notices by this phrase, so its translation has to occur word for
// word in the translation of the notice above.
const char* const kUndeliveredPhrase = "never reached the worker";

// Leaves chatID and taskID unset. An entry without a chat is placed by appendAll in its product's
// current chat; callers that know the chat or the task set it before appending.
ConversationEntry newEntry(const QUuid& productID, ConversationEntry::Kind kind, const QDateTime& at, const QString& text,
                           ConversationEntry::Tone tone)
{
    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = productID;
    entry.kind = kind;
    entry.at = at;
    entry.text = text;
    entry.tone = tone;
    return entry;
}

// An answered card is no longer open: it stays in the chat with its answer.
bool isOpenQuestionOf(const ConversationEntry& entry, const QUuid& chatID)
{
    // A question that belongs to a task is not matched, so setOpenQuestion does not remove it.
    return entry.kind == ConversationEntry::Kind::Question && !entry.taskID && entry.chatID == chatID
        && !entry.answer;
}

// The message text a notice quotes, read back by the notice's own pattern (the text
// before and after the placeholder); a notice in another shape gives the text between its
// first opening and its last closing quotation mark.
std::optional<QString> quotedSnippet(const QString& notice)
{
    const QString pattern = uiText(kUndeliveredNotice);
    qsizetype placeholder = pattern.indexOf(QLatin1String("%@"));
    // The length of the placeholder that was found: two characters for "%@", four for the numbered
    // form "%1$@". A wrong length would leave part of the placeholder in the text expected after
    // the quote.
    qsizetype placeholderLength = 2;
    if (placeholder < 0) {
        placeholder = pattern.indexOf(QLatin1String("%1$@"));
        placeholderLength = 4;
    }
    if (placeholder >= 0) {
        const QString before = pattern.left(placeholder);
        const QString after = pattern.mid(placeholder + placeholderLength);
        // The size is compared first because the start and the end could otherwise overlap in a
        // short notice, and the length given to mid() would be negative. With 80 characters before
        // and 1 after, a notice of 81 gives an empty quote and one of 90 gives 9 characters.
        if (notice.size() >= before.size() + after.size() && notice.startsWith(before) && notice.endsWith(after))
            return notice.mid(before.size(), notice.size() - before.size() - after.size());
    }
    // The first opening and the last closing mark are taken, so quotation marks inside the message
    // stay part of it.
    const qsizetype open = notice.indexOf(QChar(0x201C));
    const qsizetype close = notice.lastIndexOf(QChar(0x201D));
    // A missing closing mark gives -1, which the second test covers. With open at 5 and close at
    // 8, the result is the two characters at 6 and 7.
    if (open < 0 || close <= open)
        return std::nullopt;
    return notice.mid(open + 1, close - open - 1);
}

} // namespace

// ---- reading -------------------------------------------------------------------------

ConversationStore::Entries ConversationStore::entriesOfProduct(const QUuid& productID) const
{
    Entries list;
    for (const EntryRef& entry : m_entries) {
        if (entry->productID == productID)
            list.append(*entry);
    }
    return list;
}

// Answers from the set of keys without walking the entries; product, task and kind all have to
// match.
bool ConversationStore::hasTaskEntry(const QUuid& productID, const QUuid& taskID, ConversationEntry::Kind kind) const
{
    return m_taskEntries.contains(TaskEntryKey{productID, taskID, kind});
}

// The places of a task's entries in m_entries, or null when it has none. The map is filled on
// demand, even in this const method. The pointer leads into that map, so use it before anything
// changes the entries or the map.
const std::vector<std::size_t>* ConversationStore::taskPlaces(const QUuid& taskID) const
{
    const auto lookUp = [&]() -> const std::vector<std::size_t>* {
        // Fewer entries than were already mapped means that some were removed and the places have
        // shifted, so the map is dropped.
        if (m_taskPlacesOf > m_entries.size())
            forgetTaskPlaces();
        // m_taskPlacesOf counts the entries already mapped. With 100 mapped and 103 present, just
        // 100, 101 and 102 are read, so appending does not cost a new pass over the whole list.
        for (; m_taskPlacesOf < m_entries.size(); ++m_taskPlacesOf) {
            if (const std::optional<QUuid>& task = m_entries[m_taskPlacesOf]->taskID)
                m_taskPlaces[*task].push_back(m_taskPlacesOf);
        }
        const auto found = m_taskPlaces.constFind(taskID);
        return found == m_taskPlaces.cend() ? nullptr : &*found;
    };
    const std::vector<std::size_t>* places = lookUp();
    // A removal followed by additions can leave the count as high as before, which the size test
    // cannot notice. Each place is therefore checked against the entry that is there now.
    const auto holds = [&](std::size_t at) { return at < m_entries.size() && m_entries[at]->taskID == taskID; };
    if (!places || std::ranges::all_of(*places, holds))
        return places;
    // A place that changed without the map knowing: built again.
    forgetTaskPlaces();
    return lookUp();
}

// Places are added in rising order, so the copies come in the order of the entries.
ConversationStore::Entries ConversationStore::taskEntries(const QUuid& taskID, ConversationEntry::Kind kind) const
{
    Entries list;
    if (const std::vector<std::size_t>* places = taskPlaces(taskID)) {
        for (const std::size_t at : *places) {
            if (m_entries[at]->kind == kind)
                list.append(*m_entries[at]);
        }
    }
    return list;
}

std::optional<QString> ConversationStore::latestForemanText(const QUuid& taskID) const
{
    const std::vector<std::size_t>* places = taskPlaces(taskID);
    if (!places)
        return std::nullopt;
    // Walks from the newest place back. A Foreman entry that has no text yet is passed over, so
    // the last one with text is given.
    for (auto it = places->rbegin(); it != places->rend(); ++it) {
        const ConversationEntry& entry = *m_entries[*it];
        if (entry.kind == ConversationEntry::Kind::Foreman && !entry.text.isEmpty())
            return entry.text;
    }
    return std::nullopt;
}

// ---- adding --------------------------------------------------------------------------

void ConversationStore::append(ConversationEntry entry)
{
    std::vector<ConversationEntry> one;
    one.push_back(std::move(entry));
    appendAll(std::move(one));
}

// Places the entries in chats, adds them to the list, announces them, then names and stamps the
// chats, and saves last. A batch with an entry of kind User is written before the call returns;
// other batches leave their saving to the coalesced save.
void ConversationStore::appendAll(std::vector<ConversationEntry> entries)
{
    if (entries.empty())
        return;
    // Each chat is kept once, however many entries go to it, so it is stamped once.
    std::vector<QUuid> touched;
    std::vector<std::pair<QUuid, QString>> userMessages;
    // Holds every User entry of the batch, blank ones too, for the case that writing fails;
    // userMessages leaves the blank ones out, as they cannot name a chat.
    std::vector<std::pair<QUuid, QUuid>> userIDs;
    bool fromUser = false;
    ChangesByChat changes;
    // Grown geometrically: reserving the exact size would move every entry on every append.
    if (m_entries.capacity() < m_entries.size() + entries.size())
        m_entries.reserve(std::max(m_entries.size() + entries.size(), 2 * m_entries.capacity()));
    // Entries that name no chat go to their product's current chat, every missing one made
    // in one change before the entries join.
    QList<QUuid> unplaced;
    // The same product may be listed several times; currentChats makes at most one chat for it.
    for (const ConversationEntry& entry : entries)
        if (!entry.chatID)
            unplaced.append(entry.productID);
    if (!unplaced.isEmpty()) {
        const QHash<QUuid, Chat> current = currentChats(unplaced);
        for (ConversationEntry& entry : entries)
            if (!entry.chatID)
                entry.chatID = current.value(entry.productID).id;
    }
    for (ConversationEntry& entry : entries) {
        // Every entry has a chat by now, so the dereference holds. It is copied out because the
        // entry itself is moved away further down.
        const QUuid chatID = *entry.chatID;
        if (std::find(touched.begin(), touched.end(), chatID) == touched.end())
            touched.push_back(chatID);
        fromUser = fromUser || entry.kind == ConversationEntry::Kind::User;
        if (entry.kind == ConversationEntry::Kind::User)
            userIDs.emplace_back(chatID, entry.id);
        if (entry.kind == ConversationEntry::Kind::User && !entry.text.trimmed().isEmpty())
            userMessages.emplace_back(chatID, entry.text);
        // The ID is read before the move. After it, the entry is reached just through
        // m_entries.back().
        noteAppending(entry.id);
        m_entries.push_back(std::make_shared<const ConversationEntry>(std::move(entry)));
        cacheAppended(m_entries.back());
        summarizeAppended(*m_entries.back());
        changes.added(*m_entries.back());
    }
    // Reset before the announcement, so that a listener reading the view does not get one without
    // the new entries.
    m_entriesView.reset();
    announce(changes);

    // The names, the stamps and the merge with the file are heard as one change of the chats.
    const HeldChatSignals held(*this);
    // The first user message of a chat names it; an automation run's chat keeps the run's name.
    for (const auto& [chatID, text] : userMessages) {
        // Looked up anew for each message: if a batch brings two user messages for an unnamed
        // chat, the first fills firstMessage and the second finds it filled.
        const auto found = chat(chatID);
        if (found && found->firstMessage.isEmpty()) {
            editChat(chatID, [&](Chat& c) {
                c.firstMessage = text;
                if (!c.isAutomationChat())
                    c.title = Chat::suggestedTitle(text);
            });
        }
    }

    // Every chat the entries went to is stamped in one change of the list.
    const QDateTime at = stampNow();
    // Copied after the naming above. A copy taken earlier would put the old titles back when
    // setChats hands it over.
    Chats chats = m_chats;
    bool stamped = false;
    for (const QUuid& chatID : touched) {
        // The index is that of m_chats and fits the copy, which has the same order. An entry may
        // name a chat that is not in the list; it is kept, but there is nothing to stamp.
        const qsizetype index = chatIndex(chatID);
        if (index < 0)
            continue;
        stamp(chats[index], at);
        stamped = true;
    }
    setChats(std::move(chats));
    // Stamping (an answer streaming in, a run's end told, a chat made for them) does not wait
    // for the disk, as their entries' save does not; the user's own message is written before
    // this returns.
    if (stamped)
        mergeAndWriteChats(m_chats, {}, fromUser ? ChatsWrite::Now : ChatsWrite::Soon);
    // The user's own words are not left to the coalescing window: the journal has them
    // (and every change before them) on disk now; without it, the whole file is written.
    if (fromUser && !journalUnsaved()) {
        // Reached just when the journal did not take the changes; the full write is the second
        // attempt, and the rows are marked as not kept if it fails too.
        if (!writeEntriesNow()) {
            // Neither took them (a full disk): their rows say they are not kept yet.
            QSet<QUuid> unkept;
            for (const std::pair<QUuid, QUuid>& said : userIDs)
                unkept.insert(said.second);
            m_unkept.unite(unkept);
            emit keptChanged(unkept.values());
        }
    } else {
        saveEntries();
    }
}

void ConversationStore::postEventToChat(const QString& text, const QUuid& productID, const QUuid& chatID,
                                        ConversationEntry::Tone tone)
{
    // Loading is finished first, so that the search for an equal event also sees entries that were
    // still to be loaded.
    finishLoading("posting an event");
    for (const EntryRef& entry : m_entries) {
        // The same text is posted once per chat, however long ago that was; tone and time are not
        // compared.
        if (entry->chatID == chatID && entry->kind == ConversationEntry::Kind::Event && entry->text == text)
            return;
    }
    ConversationEntry event = newEntry(productID, ConversationEntry::Kind::Event, stampNow(), text, tone);
    // Naming the chat here keeps appendAll from choosing the product's current chat.
    event.chatID = chatID;
    append(std::move(event));
}

void ConversationStore::postEvent(const QString& text, const QUuid& productID, ConversationEntry::Tone tone,
                                  const std::optional<QUuid>& taskID)
{
    finishLoading("posting an event");
    for (const EntryRef& entry : m_entries) {
        // Here the whole product counts, not one chat: an event already in any of its chats stops
        // a second one, even if it names another task.
        if (entry->productID == productID && entry->kind == ConversationEntry::Kind::Event && entry->text == text)
            return;
    }
    ConversationEntry event = newEntry(productID, ConversationEntry::Kind::Event, stampNow(), text, tone);
    event.taskID = taskID;
    append(std::move(event));
}

// A task gets one entry of kind Task. If it has one, the call does nothing, and the new text is
// not taken over.
void ConversationStore::postTaskEntry(const QUuid& taskID, const QUuid& productID, const QString& text)
{
    finishLoading("posting a task entry");
    if (const std::vector<std::size_t>* places = taskPlaces(taskID)) {
        for (const std::size_t at : *places) {
            if (m_entries[at]->kind == ConversationEntry::Kind::Task)
                return;
        }
    }
    ConversationEntry task = newEntry(productID, ConversationEntry::Kind::Task, stampNow(), text,
                                      ConversationEntry::Tone::Neutral);
    task.taskID = taskID;
    append(std::move(task));
}

// Makes the given question the one open question of the chat that belongs to no task: it is added
// or updated, and other unanswered ones are removed. Without a question, all such open questions
// of the chat go.
void ConversationStore::setOpenQuestion(const std::optional<ConversationEntry>& question, const QUuid& chatID)
{
    finishLoading("an open question");
    bool changed = false;
    if (question) {
        const qsizetype index = entryIndex(question->id);
        if (index >= 0) {
            // The worker may still show a question already answered on its card: the card
            // keeps its answer.
            if (!(m_entries[static_cast<std::size_t>(index)]->answer && !question->answer))
                changed = replaceEntry(index, *question);
        } else {
            appendEntry(*question);
            changed = true;
        }
    }
    // An ID compared with an empty optional is always unequal, so without a question nothing is
    // spared from the removal.
    const std::optional<QUuid> keep = question ? std::optional<QUuid>(question->id) : std::nullopt;
    const qsizetype removed = removeEntriesWhere(
        [&](const ConversationEntry& e) { return isOpenQuestionOf(e, chatID) && e.id != keep; });
    if (changed || removed > 0)
        saveEntries();
}

// ---- changing ------------------------------------------------------------------------

void ConversationStore::setDelivery(const QUuid& entryID, std::optional<ConversationEntry::Delivery> delivery)
{
    finishLoading("a message's delivery");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return;
    // Stored entries are const, so a change is made on a copy and put in place by replaceEntry,
    // whose result decides whether to save. The other setters work the same way.
    ConversationEntry changed = *m_entries[static_cast<std::size_t>(index)];
    changed.delivery = delivery;
    if (replaceEntry(index, std::move(changed)))
        saveEntries();
}

// Marks as failed the queued user messages of a chat that are not in heldIDs and are old enough,
// and returns copies of them in their new state. With none found, nothing is saved.
ConversationStore::Entries ConversationStore::failStaleQueued(const QUuid& chatID, const QSet<QUuid>& heldIDs,
                                                             const QDateTime& now, double minimumAgeSeconds)
{
    finishLoading("failing stale queued messages");
    Entries failed;
    for (qsizetype i = 0; i < entryCount(); ++i) {
        // This reference is used just up to the copy below, as replaceEntry puts another object in
        // its place. A message queued 1500 ms before now is 1.5 seconds old: a minimum of 1.5
        // fails it, a minimum of 2 leaves it queued.
        const ConversationEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        const bool stale = entry.chatID == chatID && entry.kind == ConversationEntry::Kind::User
            && entry.delivery == ConversationEntry::Delivery::Queued && !heldIDs.contains(entry.id)
            && static_cast<double>(entry.at.msecsTo(now)) / 1000.0 >= minimumAgeSeconds;
        if (!stale)
            continue;
        ConversationEntry changed = entry;
        changed.delivery = ConversationEntry::Delivery::Failed;
        // Copied into the result before the entry is moved into the list.
        failed.append(changed);
        replaceEntry(i, std::move(changed));
    }
    if (!failed.isEmpty())
        saveEntries();
    return failed;
}

void ConversationStore::updateEntryContent(const QUuid& entryID, const std::vector<ConversationBlock>& blocks,
                                           const std::optional<QString>& text, Persist persist)
{
    finishLoading("an entry's content");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return;
    const ConversationEntry& current = *m_entries[static_cast<std::size_t>(index)];
    // An absent text means that the text stays as it is, so just the blocks are compared then.
    // Equal content ends the call before anything is settled, replaced or saved.
    if (current.blocks == blocks && (!text || current.text == *text))
        return;
    // A save already asked for holds the entries as they were then: a streamed change that
    // does not save must not slip into it.
    if (persist == Persist::No)
        m_writer->settle(m_entriesPath);
    // From here on the copy is used: current may refer to a freed object once replaceEntry has
    // run.
    ConversationEntry changed = current;
    changed.blocks = blocks;
    // Blocks and text go in as two replacements, so the first one carries the new blocks with the
    // old text. The second is left out when no text was given.
    replaceEntry(index, changed);
    if (text) {
        changed.text = *text;
        replaceEntry(index, std::move(changed));
    }
    // Streaming updates do not save; the next saving change carries them.
    if (persist == Persist::Yes)
        saveEntries();
}

// An empty optional clears the stored text. Setting what is already there saves nothing, as
// replaceEntry then reports no change.
void ConversationStore::setCodexWall(const QUuid& entryID, const std::optional<QString>& text)
{
    finishLoading("an entry's Codex wall");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return;
    ConversationEntry changed = *m_entries[static_cast<std::size_t>(index)];
    changed.codexWall = text;
    if (replaceEntry(index, std::move(changed)))
        saveEntries();
}

std::optional<QString> ConversationStore::takeCodexWall(const QUuid& entryID)
{
    finishLoading("an entry's Codex wall");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return std::nullopt;
    ConversationEntry changed = *m_entries[static_cast<std::size_t>(index)];
    // Reads and clears in one step, so a text is handed out once and the next call gets nothing.
    // An entry without one is neither replaced nor saved.
    std::optional<QString> taken = std::exchange(changed.codexWall, std::nullopt);
    if (!taken)
        return std::nullopt;
    replaceEntry(index, std::move(changed));
    saveEntries();
    return taken;
}

void ConversationStore::hideEntry(const QUuid& entryID)
{
    finishLoading("hiding an entry");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return;
    ConversationEntry changed = *m_entries[static_cast<std::size_t>(index)];
    // Hiding a second time changes nothing and does not ask for a save.
    if (changed.hiddenNotice == true)
        return;
    changed.hiddenNotice = true;
    replaceEntry(index, std::move(changed));
    saveEntries();
}

void ConversationStore::setTurnFinished(const QUuid& entryID, bool finished, const std::optional<QDateTime>& endedAt)
{
    finishLoading("a turn's end");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return;
    const ConversationEntry& current = *m_entries[static_cast<std::size_t>(index)];
    // A finished turn takes the given end, or keeps the one it has; an unfinished turn has none.
    // If a turn finished at 10:00 and is reported finished again without a time, the target stays
    // 10:00 and the next check returns without saving.
    const std::optional<QDateTime> target = finished ? (endedAt ? endedAt : current.turnEndedAt.toOptional()) : std::nullopt;
    if (current.turnFinished == finished && current.turnEndedAt == target)
        return;
    ConversationEntry changed = current;
    changed.turnFinished = finished;
    // The flag goes in first and the time second, as two replacements, so a turn can briefly be
    // finished without its end time.
    replaceEntry(index, changed);
    changed.turnEndedAt = target;
    replaceEntry(index, std::move(changed));
    saveEntries();
}

// ---- removing ------------------------------------------------------------------------

void ConversationStore::removeEntry(const QUuid& entryID)
{
    finishLoading("removing an entry");
    if (removeEntriesWhere([&](const ConversationEntry& e) { return e.id == entryID; }) > 0)
        saveEntries();
}

// Removes the entry just when no block is left after dropping the empty ones and the text is
// blank, so one with any content stays.
void ConversationStore::removeEntryIfEmpty(const QUuid& entryID)
{
    finishLoading("removing an entry");
    const qsizetype index = entryIndex(entryID);
    if (index < 0)
        return;
    const ConversationEntry& current = *m_entries[static_cast<std::size_t>(index)];
    if (!ConversationBlock::dropEmpty(current.blocks).empty() || !current.text.trimmed().isEmpty())
        return;
    // The address is compared, not the ID, so exactly the entry that was checked is removed. This
    // needs removeEntriesWhere to pass the stored objects themselves, not copies. current must not
    // be read after the removal.
    const ConversationEntry* const target = &current;
    removeEntriesWhere([target](const ConversationEntry& e) { return &e == target; });
    saveEntries();
}

// Collects the snippets of the chat's delivered messages and removes the notices that quote one of
// them. Notices whose message has not arrived stay.
void ConversationStore::clearUndeliveredNotices(const QUuid& chatID)
{
    finishLoading("clearing undelivered notices");
    const QString phrase = uiText(kUndeliveredPhrase);
    const auto isNotice = [&](const ConversationEntry& e) {
        return e.chatID == chatID && e.kind == ConversationEntry::Kind::Event && e.text.contains(phrase);
    };
    // Most of the work is building the snippets below, so a chat without notices leaves here.
    if (std::none_of(m_entries.begin(), m_entries.end(), [&](const EntryRef& e) { return isNotice(*e); }))
        return;

    QSet<QString> arrived;
    for (const EntryRef& entry : m_entries) {
        // A message with a delivery state, such as Queued or Failed, does not count as arrived;
        // one without any state does.
        if (entry->chatID != chatID || entry->kind != ConversationEntry::Kind::User || entry->delivery)
            continue;
        // The same cut as in undeliveredNotice, so that a long message compares equal to its
        // shortened quote.
        const QString snippet = messageSnippet(entry->text);
        if (!snippet.isEmpty())
            arrived.insert(snippet);
    }
    if (arrived.isEmpty())
        return;

    // The notice quotes exactly one message: only that message arriving clears it. A
    // short delivered "ok" is in the notice's own wording, and a message that begins like
    // the lost one is not the lost one.
    const qsizetype removed = removeEntriesWhere([&](const ConversationEntry& e) {
        if (!isNotice(e))
            return false;
        // A notice from which no quote can be read stays, as nothing shows which message it is
        // about.
        const auto quoted = quotedSnippet(e.text);
        return quoted && arrived.contains(*quoted);
    });
    if (removed > 0)
        saveEntries();
}

// Entries of kind Task, Question and Report go with the task. The others, such as Foreman texts,
// stay in their chat but lose the task and are put under the given product.
void ConversationStore::detachTaskEntries(const QUuid& taskID, const QUuid& productID)
{
    finishLoading("detaching a task's entries");
    using Kind = ConversationEntry::Kind;
    const qsizetype removed = removeEntriesWhere([&](const ConversationEntry& e) {
        return e.taskID == taskID && (e.kind == Kind::Task || e.kind == Kind::Question || e.kind == Kind::Report);
    });
    bool unlinked = false;
    // Runs after the removal, which shifts the places. Replacing does not change the count, so
    // each index stays right during the loop.
    for (qsizetype i = 0; i < entryCount(); ++i) {
        const ConversationEntry& current = *m_entries[static_cast<std::size_t>(i)];
        if (current.taskID != taskID)
            continue;
        ConversationEntry changed = current;
        changed.taskID.reset();
        // The task is taken off in one replacement and the product set in a second, so the entry
        // is first without its task under its old product.
        replaceEntry(i, changed);
        changed.productID = productID;
        replaceEntry(i, std::move(changed));
        unlinked = true;
    }
    if (removed > 0 || unlinked)
        saveEntries();
}

// ---- texts ---------------------------------------------------------------------------

QString ConversationStore::messageSnippet(const QString& text)
{
    // Trimmed before line breaks become spaces, so a break at either end leaves no blank. "
    // one\ntwo " becomes "one two" and is then cut to kSnippetLength.
    QString snippet = text.trimmed();
    snippet.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return UserCharacters::head(snippet, kSnippetLength);
}

// quotedSnippet undoes this. Both have to use the same notice text, and the quote has to go
// through messageSnippet, or clearUndeliveredNotices would not recognise the message.
QString ConversationStore::undeliveredNotice(const QString& messageText)
{
    return uiText(kUndeliveredNotice, {messageSnippet(messageText)});
}

} // namespace orvane
