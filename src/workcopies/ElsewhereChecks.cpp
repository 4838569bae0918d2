/*
 * Works out which other folders a run changed without checking, and runs a check in one of them on
 * request. Loading takes the run's evidence, asks the engine about each folder in turn, gathers
 * the answers in a shared Load and hands them to assemble, which decides what each folder shows.
 * Running a check marks the folder with the chat neighbours, asks the engine, posts the outcome as
 * a conversation entry and then clears the mark. Both paths turn evidence into a verdict through
 * fromEvidence, and their engine callbacks first test that this object and the store still exist.
 */
#include "workcopies/ElsewhereChecks.h"

#include "base/FilePaths.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <algorithm>
#include <memory>

namespace orvane {
namespace {

using Verdict = ElsewhereResult::Verdict;

} // namespace

// A failure outranks an unfinished check, which outranks a pass, and only the criteria of the
// winning group are listed. With “lint” failed and “tests” passed, the verdict is Failed and
// checks holds just “lint”.
ElsewhereResult ElsewhereResult::fromEvidence(const Evidence& evidence)
{
    // Pointers into the evidence are enough here, because it outlives the call and the result
    // copies the strings it keeps.
    std::vector<const EvidenceCriterion*> failing;
    std::vector<const EvidenceCriterion*> unfinished;
    QStringList passing;
    for (const EvidenceCriterion& c : evidence.criteria) {
        switch (c.status) {
        case CriterionStatus::Fail:
            failing.push_back(&c);
            break;
        case CriterionStatus::Inconclusive:
            // An inconclusive criterion counts as unfinished only if there was something to run.
            // Those marked as having no command or no automated verification are passed over, so
            // evidence holding nothing else ends as NothingToRun, which asks for no attention.
            if (c.command != QStringLiteral("(none available)")
                && !c.note.contains(QStringLiteral("no automated verification available")))
                unfinished.push_back(&c);
            break;
        case CriterionStatus::Pass:
            passing.append(c.criterion);
            break;
        default:
            break;
        }
    }
    const auto decided = [](Verdict verdict, const std::vector<const EvidenceCriterion*>& list) {
        ElsewhereResult result;
        result.verdict = verdict;
        for (const EvidenceCriterion* c : list) {
            result.checks.append(c->criterion);
            if (!result.log && !c->artifact.isEmpty())
                result.log = c->artifact;
        }
        return result;
    };
    if (!failing.empty())
        return decided(Verdict::Failed, failing);
    if (!unfinished.empty())
        return decided(Verdict::Unfinished, unfinished);
    // Reached only when nothing failed or stayed unfinished. The log stays unset here, even if a
    // passing criterion names an artifact.
    ElsewhereResult result;
    result.verdict = passing.isEmpty() ? Verdict::NothingToRun : Verdict::Passed;
    result.checks = passing;
    return result;
}

bool UncheckedFolders::needsAttention(const Folder& folder)
{
    // The missing result is tested first, so the dereferences are reached only when there is one.
    // Passed and NothingToRun both count as settled.
    return !folder.result || folder.result->verdict == Verdict::Failed || folder.result->verdict == Verdict::Unfinished;
}

bool UncheckedFolders::needsAttention() const
{
    return std::any_of(folders.begin(), folders.end(), [](const Folder& f) { return needsAttention(f); });
}

// Narrower than needingAttention: a folder whose check failed already has a result, so it is left
// out here but included there.
std::vector<UncheckedFolders::Folder> UncheckedFolders::unchecked() const
{
    std::vector<Folder> out;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(out), [](const Folder& f) { return !f.result; });
    return out;
}

std::vector<UncheckedFolders::Folder> UncheckedFolders::needingAttention() const
{
    std::vector<Folder> out;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(out),
                 [](const Folder& f) { return needsAttention(f); });
    return out;
}

// The store is held through a QPointer, which turns null when the store is destroyed; later tests
// of m_conversations rely on that. The two neighbours are plain references and have no such test.
ElsewhereChecks::ElsewhereChecks(ConversationStore& conversations, Clock clock,
                                 std::function<void(ToastMessage)> postToast, ElsewhereCheckNeighbours& neighbours,
                                 ElsewhereEngineNeighbours& engine, QObject* parent)
    : QObject(parent)
    , m_conversations(&conversations)
    , m_clock(std::move(clock))
    , m_postToast(std::move(postToast))
    , m_neighbours(neighbours)
    , m_engine(engine)
{
}

QString ElsewhereChecks::canonical(const QString& path) const
{
    return m_engine.canonical(path);
}

// With the name “api”, the verdict Failed and the checks “lint” and “tests”, the text reads:
// Checks in “api” failed: lint, tests. NothingToRun leaves the switch for the last return, which
// ignores the checks.
QString ElsewhereChecks::elsewhereResultText(const QString& name, Verdict verdict, const QStringList& checks)
{
    const QString joined = checks.join(QStringLiteral(", "));
    switch (verdict) {
    case Verdict::Passed:
        return uiText("Checks in “%@” passed: %@.", {name, joined});
    case Verdict::Failed:
        return uiText("Checks in “%@” failed: %@.", {name, joined});
    case Verdict::Unfinished:
        return uiText("Checks in “%@” did not finish: %@.", {name, joined});
    case Verdict::NothingToRun:
        break;
    }
    return uiText("Nothing in “%@” could be checked automatically.", {name});
}

// Works only from its arguments, so the caller must key `checks` with the same `canonical`
// function that is passed in; otherwise the lookups miss and folders look unchecked.
std::optional<UncheckedFolders> ElsewhereChecks::assemble(const DatedEvidence& run,
                                                          const QHash<QString, UncheckedFolders::Checked>& checks,
                                                          const std::vector<KnownFolder>& known,
                                                          const QString& primaryName,
                                                          const std::optional<QDateTime>& lastUserMessage,
                                                          const std::function<QString(const QString&)>& canonical)
{
    if (run.evidence.unverifiedElsewhere.empty())
        return std::nullopt;
    // Only a message strictly later than the run hides the list; one with the same time keeps it.
    if (lastUserMessage && run.at < *lastUserMessage)
        return std::nullopt;
    QHash<QString, std::pair<QString, std::optional<QUuid>>> names;
    // Keys are canonical so that two spellings of one folder meet. If two known folders share a
    // key, the later one replaces the earlier. A folder that asks before editing keeps its name
    // but gets no project, so it is not offered as a place to move to.
    for (const KnownFolder& k : known)
        names.insert(canonical(k.path), {k.name, k.asksBeforeEditing ? std::nullopt : std::optional(k.projectID)});
    UncheckedFolders list;
    list.primaryName = primaryName;
    list.primaryUntouched = run.evidence.primaryUntouched;
    list.runID = run.runID;
    list.canCheck = run.runIsLive;
    for (const QString& path : run.evidence.unverifiedElsewhere) {
        const QString key = canonical(path);
        UncheckedFolders::Folder folder;
        folder.path = path;
        if (const auto found = names.constFind(key); found != names.constEnd()) {
            folder.name = found->first;
            folder.projectID = found->second;
        } else {
            // A folder outside the known ones is still listed, named after the last part of its
            // path and without a project.
            folder.name = FilePaths::lastComponent(path);
        }
        // Digests are looked up by the path as the run wrote it, while checks are looked up by
        // canonical key. A missing digest gives an empty string, which the test below refuses to
        // match. For a run at 10:00, a check from 09:50 counts only if its digest equals this one;
        // a check from 10:00 or later counts whatever its digest.
        const QString expected = run.evidence.unverifiedElsewhereDigests.value(path);
        if (const auto check = checks.constFind(key); check != checks.constEnd()) {
            // A check counts when it came after the run, or when it saw the very tree the
            // run left behind.
            if (check->at >= run.at || (!expected.isEmpty() && expected == check->digest))
                folder.result = check->result;
        }
        list.folders.push_back(std::move(folder));
    }
    return list;
}

// When there is nothing to load, `done` is called at once, before this returns; otherwise it is
// called from an engine answer. If this object, the store or `context` is gone by then, `done` is
// not called at all, so `context` must be a live object for a list to arrive.
void ElsewhereChecks::loadUncheckedFolders(const std::optional<QUuid>& chatID, QObject* context,
                                           Answer<std::optional<UncheckedFolders>> done)
{
    if (!m_conversations || !chatID)
        return done(std::nullopt);
    const auto chat = m_conversations->chat(*chatID);
    if (!chat || chat->archived || !chat->session || m_neighbours.runGoingOn(*chatID))
        return done(std::nullopt);
    // The callbacks share ownership of this state, which keeps the collected checks and `done`
    // alive between engine answers.
    auto load = std::make_shared<Load>();
    load->self = this;
    load->guard = context;
    load->chat = *chat;
    load->done = std::move(done);
    const ChatSessionBinding& binding = *chat->session;
    m_engine.runEvidence(binding.projectPath, binding.activeRunID, binding.claudeSessionID, this,
                         [load](std::optional<DatedEvidence> run) {
                             if (!load->alive())
                                 return;
                             if (!run || run->evidence.unverifiedElsewhere.empty())
                                 return load->done(std::nullopt);
                             // The run must be in place before the first step, which reads its
                             // folders and check roots.
                             load->run = std::move(*run);
                             step(load, 0);
                         });
}

bool ElsewhereChecks::Load::alive() const
{
    return self && guard && self->m_conversations;
}

// Each answer calls this again with the next index; once the index reaches the number of folders,
// the list is assembled. With two folders, steps 0 and 1 ask the engine and step 2 finishes.
// Callers must test alive() first, since the object is dereferenced at once.
void ElsewhereChecks::step(const std::shared_ptr<Load>& load, std::size_t index)
{
    ElsewhereChecks& self = *load->self;
    // One engine question per folder, in sequence.
    if (index < load->run.evidence.unverifiedElsewhere.size()) {
        const QString path = load->run.evidence.unverifiedElsewhere[index];
        self.m_engine.evidenceInFolders(load->run.checkRoots, path, &self,
                                        [load, index, path](std::optional<DatedEvidence> found) {
                                            if (!load->alive())
                                                return;
                                            // No evidence adds no entry, so the folder later shows
                                            // as unchecked; the walk goes on either way.
                                            if (found) {
                                                load->checks.insert(load->self->canonical(path),
                                                                    {ElsewhereResult::fromEvidence(found->evidence),
                                                                     found->at, found->evidence.treeDigest});
                                            }
                                            step(load, index + 1);
                                        });
        return;
    }
    const Chat& chat = load->chat;
    const std::vector<KnownFolder> known = self.m_neighbours.folderChoices(chat.productID);
    QString primary;
    const auto current = self.m_neighbours.currentFolder(chat.productID, chat.id);
    if (current) {
        primary = current->second;
        // The name from the folder choices is preferred when the project ids match, so the primary
        // folder is called the same as in those choices. Without a match, the name given with the
        // current folder stays.
        for (const KnownFolder& k : known) {
            if (k.projectID == current->first) {
                primary = k.name;
                break;
            }
        }
    } else {
        primary = FilePaths::lastComponent(chat.session ? chat.session->projectPath : QString());
    }
    std::optional<QDateTime> lastUser;
    // The entries are read after the engine has answered, so a message the user sent during
    // loading also hides the list. The last user entry in the store's order wins, with no
    // comparison of times.
    for (const ConversationEntry& entry : self.m_conversations->entriesInChat(chat.id)) {
        if (entry.kind == ConversationEntry::Kind::User)
            lastUser = entry.at;
    }
    load->done(assemble(load->run, load->checks, known, primary, lastUser,
                        [s = &self](const QString& p) { return s->canonical(p); }));
}

void ElsewhereChecks::runChecksElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                                         const std::optional<QString>& runID)
{
    if (!m_conversations)
        return;
    const auto chat = m_conversations->chat(chatID);
    if (!chat || !chat->session)
        return;
    // One check at a time per chat and folder, and none while the chat is moving. The comparison
    // uses the path as given, so it must be the same string that was marked.
    if (m_neighbours.movingFolder(chatID) || m_neighbours.checkingElsewhere(chatID).contains(folder.path))
        return;
    // Marked before the engine is asked, so that the mark is already there to clear however soon
    // the answer comes.
    m_neighbours.beginCheckElsewhere(chatID, folder.path);
    QPointer<ElsewhereChecks> self(this);
    const QUuid productID = chat->productID;
    m_engine.verifyElsewhere(
        chat->session->projectPath, folder.path, runID, this,
        [self, chatID, productID, folder](const ElsewhereEvidence& answer) {
            // The entry needs the store, so an answer that comes after either object is gone posts
            // nothing.
            if (!self || !self->m_conversations)
                return;
            ConversationStore& conversations = *self->m_conversations;
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = productID;
            entry.chatID = chatID;
            entry.kind = ConversationEntry::Kind::Event;
            entry.at = timeNow(self->m_clock);
            entry.shown = true;
            if (const auto* found = std::get_if<ElsewhereEvidence::Found>(&answer.value)) {
                const ElsewhereResult result = ElsewhereResult::fromEvidence(found->evidence);
                entry.text = elsewhereResultText(folder.name, result.verdict, result.checks);
                // Unfinished and NothingToRun both come out neutral; only a real failure asks for
                // attention.
                entry.tone = result.verdict == Verdict::Passed   ? ConversationEntry::Tone::Good
                    : result.verdict == Verdict::Failed          ? ConversationEntry::Tone::Attention
                                                                 : ConversationEntry::Tone::Neutral;
                conversations.append(entry);
            } else {
                // Both cases mean the run cannot answer for this folder. Whatever else is not
                // Found is reported as a check that left no result.
                const bool gone = std::holds_alternative<ElsewhereEvidence::NoRun>(answer.value)
                    || std::holds_alternative<ElsewhereEvidence::NotInRun>(answer.value);
                const QString reason = gone ? uiText("this run no longer has a record of that folder")
                                            : uiText("the check left no result");
                entry.text = uiText("Could not check “%@”: %@.", {folder.name, reason});
                entry.tone = ConversationEntry::Tone::Problem;
                conversations.append(entry);
                ToastMessage toast;
                toast.text = entry.text;
                toast.kind = ToastMessage::Kind::Error;
                if (self->m_postToast)
                    self->m_postToast(toast);
            }
            // Done last on both branches, so the entry is already in the store when the neighbours
            // are told the check has ended.
            self->finishCheckElsewhere(chatID, folder);
        });
}

void ElsewhereChecks::finishCheckElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder)
{
    if (!m_conversations)
        return;
    m_neighbours.finishCheckElsewhere(chatID, folder.path);
}

} // namespace orvane
