/*
 * Chooses the pipeline a chat uses and changes the engine's pipeline library through its tools. A
 * chat's own choice comes before the default in the settings, which comes before the mode's
 * default. Creating, duplicating and installing go through one queue, so that a new id is picked
 * after the previous write has ended; if the engine says the id is taken, the next number is
 * tried. Successful writes drop kept run documents and reload the library before the caller is
 * told. The context passed by a caller decides only whether it still hears the answer, not whether
 * the work is done.
 */
#include "core/AppModel.h"

#include "engine/client/EnginePipelines.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/PipelineAnswers.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QPointer>
#include <QSet>
#include <QSettings>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace orvane {

namespace {

constexpr std::chrono::seconds kDiscardLimit{15};
// Limits the slug alone; the number added for uniqueness comes on top, so a full id can be longer.
constexpr qsizetype kSlugLength = 48;
// The engine's pipeline tool and sharing script answer this when the id is taken.
constexpr int kExistsStatus = 5;
// Ids tried, each with the next number, before a new pipeline gives up.
constexpr int kIDAttempts = 50;

// An empty id counts as no choice, the same as none.
[[nodiscard]] bool present(const std::optional<QString>& pipelineID)
{
    return pipelineID && !pipelineID->isEmpty();
}

[[nodiscard]] QString modeDefault(ChatEngineMode mode)
{
    return mode == ChatEngineMode::ClaudeAndCodex ? QStringLiteral("review-team") : QStringLiteral("plain");
}

// To Latin script, then without diacritics; none when ICU cannot make the transform.
[[nodiscard]] std::optional<QString> latinWithoutDiacritics(const QString& text)
{
    // One transform serves all calls, so the lock is held through the use as well as the creation.
    // tried keeps a failed creation from being repeated for each name.
    static std::mutex lock;
    static std::unique_ptr<icu::Transliterator> transform;
    static bool tried = false;
    std::lock_guard guard(lock);
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        // NFD splits "é" into "e" and a combining mark, the mark is removed, and NFC joins
        // whatever is left.
        transform.reset(icu::Transliterator::createInstance("Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC",
                                                            UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transform.reset();
    }
    if (!transform)
        return std::nullopt;
    // Both libraries hold UTF-16, so the units are taken over as they are and the lengths agree.
    // ICU works on its own copy, and text stays unchanged.
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transform->transliterate(value);
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

[[nodiscard]] QString trimmedDashes(QString text)
{
    while (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('-')))
        text.chop(1);
    return text;
}

// Tells the caller when it is still there.
template <class T>
void tell(const QPointer<QObject>& caller, bool hadCaller, const std::function<void(const T&)>& done, const T& value)
{
    // A null pointer alone cannot tell a caller that is gone from one that was never given.
    // hadCaller keeps the two apart: without a context done always runs, with one it runs only
    // while the context lives.
    if (done && (!hadCaller || caller))
        done(value);
}

} // namespace

// Never returns an empty id: the mode's default is the last resort. Without a chat id it gives
// what a new chat would use.
QString AppModel::pipelineIDForChat(const std::optional<QUuid>& chatID) const
{
    if (chatID) {
        const std::optional<Chat> chat = conversations().chat(*chatID);
        if (chat && present(chat->pipelineID))
            return *chat->pipelineID;
    }
    if (present(m_settings.defaultPipelineID))
        return *m_settings.defaultPipelineID;
    return modeDefault(m_settings.chatMode);
}

// Writes the present default into a chat that has no choice of its own, so that a later change of
// default no longer moves it. A chat with a choice, or an unknown one, is left alone.
void AppModel::fixChatPipeline(const QUuid& chatID)
{
    const std::optional<Chat> chat = conversations().chat(chatID);
    if (!chat || present(chat->pipelineID))
        return;
    conversations().setPipelineID(pipelineIDForChat(), chatID);
}

void AppModel::setChatPipeline(const std::optional<QString>& pipelineID, const std::optional<QUuid>& chatID)
{
    // The default moves first: pinning the old one on started chats must not undo this
    // chat's choice of none.
    useForNewChats(pipelineID);
    // An empty id is stored as none, and the chat then follows the default.
    if (chatID && conversations().chat(*chatID))
        conversations().setPipelineID(present(pipelineID) ? pipelineID : std::nullopt, *chatID);
}

// Makes the pipeline the default for chats to come, while started chats are first given the old
// default. An unchanged default returns early and touches no chat.
void AppModel::useForNewChats(const std::optional<QString>& pipelineID)
{
    // The mode's own pipeline is no explicit default.
    std::optional<QString> id = present(pipelineID) ? pipelineID : std::nullopt;
    // In the ClaudeAndCodex mode, picking "review-team" is stored as none, so the default still
    // follows the mode if that is switched later.
    if (id == modeDefault(m_settings.chatMode))
        id.reset();
    const std::optional<QString> current = present(m_settings.defaultPipelineID) ? m_settings.defaultPipelineID : std::nullopt;
    if (id == current)
        return;
    // Must come before setSettings: pipelineIDForChat still answers with the old default here,
    // which is the one the started chats have been using.
    conversations().assignPipelineToStartedChats(pipelineIDForChat());
    AppSettings changed = m_settings;
    changed.defaultPipelineID = id;
    setSettings(std::move(changed));
}

// Gives started chats a pipeline once, guarded by a flag in the user defaults.
void AppModel::migrateStartedChatsPipeline()
{
    const QString flag = QString::fromLatin1(kPipelineMigrationFlag);
    if (AppSettingsStore::userDefaults()->value(flag).toBool())
        return;
    // Without an explicit default the started chats get "adaptive-peer", not the mode's default
    // that new chats would get. The id is settled now, so a settings change before the entries
    // load does not alter it.
    const QString id = present(m_settings.defaultPipelineID) ? *m_settings.defaultPipelineID : QStringLiteral("adaptive-peer");
    // Done only once it ran: a quit before the entries were read leaves it to the next launch.
    ConversationStore& store = conversations();
    // The store is the context and the callback uses nothing of the model, so it does not depend
    // on the model still being there.
    store.whenEntriesLoaded(&store, [&store, id, flag] {
        store.assignPipelineToStartedChats(id);
        AppSettingsStore::setValuesLater(QVariantMap{{flag, true}});
    });
}

// Searches the shown library only: a hidden pipeline gives none, even though its id is taken.
std::optional<PipelineSummary> AppModel::pipelineSummary(const QString& pipelineID) const
{
    for (const PipelineSummary& row : m_pipelineLibrary) {
        if (row.id == pipelineID)
            return row;
    }
    return std::nullopt;
}

// Makes an id of a-z, 0-9 and single dashes. "Été  Plan!" becomes "ete  plan!", the two spaces
// give one dash, the mark at the end gives another that is trimmed, and the result is "ete-plan".
// If the transform is missing, letters outside ASCII turn into dashes.
QString AppModel::pipelineSlug(const QString& name)
{
    const QString latin = latinWithoutDiacritics(name).value_or(name).toLower();
    QString slug;
    for (const QChar c : latin) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
            slug.append(c);
        else if (!slug.endsWith(QLatin1Char('-')))
            slug.append(QLatin1Char('-'));
    }
    // Trimmed twice: first so that a leading dash does not use up the length, then because the cut
    // can leave a dash at the end.
    slug = trimmedDashes(trimmedDashes(slug).left(kSlugLength));
    return slug.isEmpty() ? QStringLiteral("pipeline") : slug;
}

QString AppModel::uniquePipelineID(const QString& name) const
{
    return uniquePipelineID(name, {});
}

// alsoTaken carries ids the engine has refused during the current write and which the last listing
// may not show. Without them a retry would pick the same id again.
QString AppModel::uniquePipelineID(const QString& name, const QSet<QString>& alsoTaken) const
{
    const QString base = pipelineSlug(name);
    // Hidden rows hold their ids too: the engine lists them, the library leaves them out.
    QSet<QString> taken = m_listedPipelineIDs;
    taken.unite(alsoTaken);
    for (const PipelineSummary& row : m_pipelineLibrary)
        taken.insert(row.id);
    if (!taken.contains(base))
        return base;
    // With "plan" and "plan-2" taken the answer is "plan-3". The loop ends because the taken set
    // is finite.
    for (int n = 2;; ++n) {
        const QString candidate = base + QLatin1Char('-') + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Runs library writes one after another. A write must call finished exactly once, however it ends:
// without the call the queue stands still, and a second call would start the next write too early.
void AppModel::queueLibraryWrite(std::function<void(std::function<void()> finished)> write)
{
    m_libraryWrites.push_back(std::move(write));
    if (!m_libraryWriting)
        startNextLibraryWrite();
}

void AppModel::startNextLibraryWrite()
{
    if (m_libraryWrites.empty()) {
        m_libraryWriting = false;
        return;
    }
    m_libraryWriting = true;
    // Taken out of the queue before it runs, since a write that finishes at once comes straight
    // back here and must find the next one in front.
    auto write = std::move(m_libraryWrites.front());
    m_libraryWrites.pop_front();
    QPointer<AppModel> self(this);
    write([self] {
        if (self)
            self->startNextLibraryWrite();
    });
}

// Reads the library, then the registry if there is none yet, and only then calls done. done also
// runs when either read fails, so it means that the reload has ended, not that it succeeded.
void AppModel::reloadPipelines(QObject* context, std::function<void()> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    QPointer<AppModel> self(this);
    client().pipelines().listPipelines(this, [self, caller, hadCaller, done = std::move(done)](
                                                 const std::optional<std::vector<PipelineSummary>>& rows) mutable {
        if (!self)
            return;
        self->setPipelineListingFailed(!rows);
        // A failed listing keeps the library and the ids of the last good one; only the failed
        // mark changes.
        if (rows) {
            QList<PipelineSummary> shown;
            QSet<QString> listed;
            for (const PipelineSummary& row : *rows) {
                // Hidden rows are recorded here before they are left out, so uniquePipelineID
                // still avoids their ids.
                listed.insert(row.id);
                if (!row.hidden.value_or(false))
                    shown.append(row);
            }
            self->m_listedPipelineIDs = std::move(listed);
            self->setPipelineLibrary(std::move(shown));
        }
        auto finish = [caller, hadCaller, done = std::move(done)] {
            if (done && (!hadCaller || caller))
                done();
        };
        // Once read, the registry is kept for the model's life as far as reloads go; later ones
        // refresh the library alone.
        if (self->m_pipelineRegistry) {
            finish();
            return;
        }
        self->client().pipelines().pipelineRegistry(
            self, [self, finish = std::move(finish)](const std::optional<PipelineRegistry>& registry) {
                // A failed read leaves none, and the next reload asks again.
                if (self && registry && !self->m_pipelineRegistry)
                    self->setPipelineRegistry(registry);
                finish();
            });
    });
}

// Hands done the new id once the write and the reload have ended, so the library normally lists
// the pipeline by then. If context goes away meanwhile, the pipeline is still created.
void AppModel::createPipeline(const QString& name, QObject* context,
                              std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    queueLibraryWrite([this, name, caller, hadCaller, done = std::move(done)](std::function<void()> finished) mutable {
        createPipelineAttempt(name, {}, 1, [caller, hadCaller, done = std::move(done), finished = std::move(finished)](
                                               const std::expected<QString, PipelineToolError>& result) {
            // The caller is told before the next write may start. finished stands outside tell, so
            // the queue moves on even when the caller is gone.
            tell<std::expected<QString, PipelineToolError>>(caller, hadCaller, done, result);
            finished();
        });
    });
}

// One try with the first free id. The new pipeline starts with a single chat trigger node, so it
// is not empty.
void AppModel::createPipelineAttempt(const QString& name, QSet<QString> taken, int attempt,
                                     std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    PipelineDocument document;
    document.id = uniquePipelineID(name, taken);
    document.name = name;
    document.revision = 1;
    PipelineNode chat;
    chat.id = QStringLiteral("chat");
    chat.module = QStringLiteral("orvane/trigger.chat@1");
    chat.x = 24;
    chat.y = 40;
    document.nodes.push_back(std::move(chat));
    QPointer<AppModel> self(this);
    // Revision 0: the engine takes it only as a new pipeline, and answers stale when a
    // pipeline holds the id already, listed or not.
    client().pipelines().savePipeline(
        document, 0, this,
        [self, name, taken = std::move(taken), attempt, id = document.id, done = std::move(done)](const PipelineWriteResult& result) mutable {
            using Result = std::expected<QString, PipelineToolError>;
            if (!self)
                return;
            if (std::holds_alternative<PipelineWriteResult::Stale>(result.value)) {
                // If "plan" is answered as stale, it joins taken and the next try uses "plan-2".
                // The fiftieth stale answer is passed to the caller as the error.
                if (attempt < kIDAttempts) {
                    taken.insert(id);
                    self->createPipelineAttempt(name, std::move(taken), attempt + 1, std::move(done));
                    return;
                }
                done(std::unexpected(PipelineToolError{PipelineToolError::Stale{}}));
                return;
            }
            // A refusal is not about the id, so no other number is tried and the engine's text
            // goes to the caller.
            if (const auto* refused = std::get_if<PipelineWriteResult::Refused>(&result.value)) {
                done(std::unexpected(PipelineToolError::message(refused->text)));
                return;
            }
            // A deleted pipeline may have had this id and revision, and its kept document would
            // otherwise be shown for runs of the new one.
            self->forgetRunDocuments(id);
            self->reloadPipelines(self, [done, id] { done(Result(id)); });
        });
}

// Copies sourceID under an id made from name, with the same queue and caller rules as
// createPipeline.
void AppModel::duplicatePipeline(const QString& sourceID, const QString& name, QObject* context,
                                 std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    queueLibraryWrite([this, sourceID, name, caller, hadCaller, done = std::move(done)](std::function<void()> finished) mutable {
        duplicatePipelineAttempt(sourceID, name, {}, 1,
                                 [caller, hadCaller, done = std::move(done), finished = std::move(finished)](
                                     const std::expected<QString, PipelineToolError>& result) {
                                     tell<std::expected<QString, PipelineToolError>>(caller, hadCaller, done, result);
                                     finished();
                                 });
    });
}

void AppModel::duplicatePipelineAttempt(const QString& sourceID, const QString& name, QSet<QString> taken, int attempt,
                                        std::function<void(const std::expected<QString, PipelineToolError>&)> done)
{
    const QString id = uniquePipelineID(name, taken);
    QPointer<AppModel> self(this);
    client().pipelines().runPipelineTool(
        {QStringLiteral("duplicate"), sourceID, id, QStringLiteral("--name"), name}, std::nullopt, EnginePipelines::kToolLimit,
        this, [self, sourceID, name, taken = std::move(taken), attempt, id, done = std::move(done)](const PipelineToolRun& run) mutable {
            if (!self)
                return;
            // The tool never writes over a pipeline: it says the id is taken.
            if (run.exitStatus == kExistsStatus && attempt < kIDAttempts) {
                // The refused id is remembered for the rest of this write only; the reload at the
                // end brings the engine's own list.
                taken.insert(id);
                self->duplicatePipelineAttempt(sourceID, name, std::move(taken), attempt + 1, std::move(done));
                return;
            }
            // A taken id on the last attempt also comes through here, and is then judged like any
            // other answer of the tool. A failure goes to the caller without a reload.
            const std::expected<QString, PipelineToolError> result = PipelineAnswers::duplicated(run);
            if (!result) {
                done(result);
                return;
            }
            // Works with the id from the tool's answer rather than the one asked for.
            self->forgetRunDocuments(*result);
            self->reloadPipelines(self, [done, result] { done(result); });
        });
}

// Deletes in the engine first and clears references only after it succeeded, so a failed delete
// leaves settings, chats and automations as they were.
void AppModel::deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool deleted)> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    QPointer<AppModel> self(this);
    client().pipelines().runPipelineTool(
        {QStringLiteral("delete"), pipelineID}, std::nullopt, EnginePipelines::kToolLimit, this,
        [self, caller, hadCaller, pipelineID, done = std::move(done)](const PipelineToolRun& run) {
            if (!self)
                return;
            const bool deleted = run.exitStatus == 0;
            if (deleted) {
                self->forgetRunDocuments(pipelineID);
                // Only an explicit default that names this pipeline is cleared; new chats then
                // fall back to the mode's default.
                if (self->m_settings.defaultPipelineID == pipelineID) {
                    AppSettings changed = self->m_settings;
                    changed.defaultPipelineID.reset();
                    self->setSettings(std::move(changed));
                }
                // Chats that named the pipeline lose their choice and follow the default from now
                // on. This comes after the default itself was cleared, so they do not fall back to
                // the deleted id.
                ConversationStore& chats = self->conversations();
                for (const Chat& chat : chats.chats()) {
                    if (chat.pipelineID == pipelineID)
                        chats.setPipelineID(std::nullopt, chat.id);
                }
                AutomationStore& automations = self->automations();
                // The ids are gathered first, so the walk over the automations has ended before
                // clearPipeline changes them.
                QList<QUuid> named;
                for (const Automation& automation : automations.automations()) {
                    if (automation.pipelineID == pipelineID)
                        named.append(automation.id);
                }
                for (const QUuid& id : named)
                    automations.clearPipeline(id);
            }
            // Reloads after a failure too, so the library shows what the engine really holds. done
            // gets the result of the delete, not of the reload.
            self->reloadPipelines(self, [caller, hadCaller, done, deleted] { tell<bool>(caller, hadCaller, done, deleted); });
        });
}

// Asks the engine's tool to arm the pipeline. On success its kept documents are dropped, so later
// folds read it again; the library is reloaded either way.
void AppModel::armPipeline(const QString& pipelineID, QObject* context, std::function<void(bool armed)> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    QPointer<AppModel> self(this);
    client().pipelines().runPipelineTool(
        {QStringLiteral("arm"), pipelineID}, std::nullopt, EnginePipelines::kToolLimit, this,
        [self, caller, hadCaller, pipelineID, done = std::move(done)](const PipelineToolRun& run) {
            if (!self)
                return;
            const bool armed = run.exitStatus == 0;
            if (armed)
                self->forgetRunDocuments(pipelineID);
            self->reloadPipelines(self, [caller, hadCaller, done, armed] { tell<bool>(caller, hadCaller, done, armed); });
        });
}

// Installs a previewed import from its quarantine folder. It shares the queue with create and
// duplicate, so two of them cannot settle on the same free id from one listing.
void AppModel::installImportedPipeline(const PipelineImportPreview& preview, QObject* context,
                                       std::function<void(const std::expected<QString, PipelineImportFailure>&)> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    queueLibraryWrite([this, preview, caller, hadCaller, done = std::move(done)](std::function<void()> finished) mutable {
        installAttempt(preview, {}, 1,
                       [caller, hadCaller, done = std::move(done), finished = std::move(finished)](
                           const std::expected<QString, PipelineImportFailure>& result) {
                           tell<std::expected<QString, PipelineImportFailure>>(caller, hadCaller, done, result);
                           finished();
                       });
    });
}

void AppModel::installAttempt(const PipelineImportPreview& preview, QSet<QString> taken, int attempt,
                              std::function<void(const std::expected<QString, PipelineImportFailure>&)> done)
{
    // The document's own id is preferred and its name is used when that is empty. Either way it is
    // made into a slug, so the installed id can differ from the one in the document.
    const QString base = preview.document.id.isEmpty() ? preview.document.name : preview.document.id;
    const QString id = uniquePipelineID(base, taken);
    QPointer<AppModel> self(this);
    client().pipelines().runPipelineShare(
        {QStringLiteral("install"), preview.quarantine, id}, EnginePipelines::kInstallLimit, this,
        [self, preview, taken = std::move(taken), attempt, id, done = std::move(done)](const PipelineShareRun& run) mutable {
            if (!self)
                return;
            // The script never installs over a pipeline: it says the id is taken.
            if (run.exitStatus == kExistsStatus && attempt < kIDAttempts) {
                taken.insert(id);
                self->installAttempt(preview, std::move(taken), attempt + 1, std::move(done));
                return;
            }
            const std::expected<QString, PipelineImportFailure> installed = PipelineAnswers::installed(run, id);
            if (installed)
                self->forgetRunDocuments(*installed);
            // Unlike create and duplicate, a failed install reloads the library as well before the
            // caller hears of it.
            self->reloadPipelines(self, [done, installed] { done(installed); });
        });
}

// Nobody waits for the answer: a failed or timed-out discard goes unreported.
void AppModel::discardImportedPipeline(const PipelineImportPreview& preview)
{
    client().pipelines().runPipelineShare({QStringLiteral("discard"), preview.quarantine}, kDiscardLimit, this,
                                          [](const PipelineShareRun&) {});
}

// Loads the registry first if it is missing, then fetches the pipeline's detail in either case.
// The detail is asked for even when the registry could not be read, so done must not take the
// registry as given.
void AppModel::loadPipelineRegistryIfNeeded(const QString& pipelineID, QObject* context,
                                            std::function<void(const std::optional<PipelineDetail>&)> done)
{
    const QPointer<QObject> caller(context);
    const bool hadCaller = context != nullptr;
    QPointer<AppModel> self(this);
    // Held as a callback because it may run only after the reload, when the model can be gone; in
    // that case done is not called.
    auto show = [self, caller, hadCaller, pipelineID, done = std::move(done)] {
        if (!self)
            return;
        // The model is the receiver here, not the caller's context, so tell has to check that the
        // caller is still there.
        self->client().pipelines().showPipeline(pipelineID, self,
                                                [caller, hadCaller, done](const std::optional<PipelineDetail>& detail) {
                                                    tell<std::optional<PipelineDetail>>(caller, hadCaller, done, detail);
                                                });
    };
    if (m_pipelineRegistry) {
        show();
        return;
    }
    reloadPipelines(this, std::move(show));
}

} // namespace orvane
