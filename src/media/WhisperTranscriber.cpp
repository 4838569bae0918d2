/*
 * Loads a speech model and runs recordings through it on worker threads. transcribe picks a model
 * and calls ensureLoaded, which answers from memory, joins a load under way or starts one;
 * loadFinished stores the outcome and answers everyone who waited, and only then is the recording
 * queued. Workers get copies of what they need and post results back through the event loop, so
 * m_pipe, m_loaded, m_pending and m_generation are used on the object's own thread and need no
 * lock.
 */
#include "media/WhisperTranscriber.h"

#include "model/common/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace orvane::media {

WhisperTranscriber::WhisperTranscriber(std::shared_ptr<WhisperEngine> engine, std::optional<QString> repository,
                                       QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_repository(std::move(repository))
{
    m_transcriptions.setMaxThreadCount(1);
    // With two threads a newly wanted variant can start loading while an overtaken load is still
    // busy.
    m_loads.setMaxThreadCount(2);
}

WhisperTranscriber::~WhisperTranscriber()
{
    // Blocks until the work in both pools has ended. Results posted meanwhile are events for an
    // object being destroyed, which Qt discards, so their callbacks do not run.
    m_transcriptions.waitForDone();
    m_loads.waitForDone();
}

WhisperTranscriber& WhisperTranscriber::shared()
{
    // The first call may come from another thread, hence the move to the application's thread,
    // where the queued answers have to run. The object is not deleted, so the waits of the
    // destructor do not happen at exit.
    static auto* transcriber = [] {
        auto* made = new WhisperTranscriber(std::make_shared<UnavailableWhisperEngine>());
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *transcriber;
}

WhisperModels::Choice WhisperTranscriber::choice(const QString& languageCode) const
{
    return WhisperModels::choice(languageCode, m_repository);
}

// `done` runs before this returns when the model is in memory or there is no engine, and later
// from loadFinished otherwise. A caller must be ready for both.
void WhisperTranscriber::ensureLoaded(const WhisperModels::Choice& choice, ProgressCallback progress,
                                      std::function<void(std::shared_ptr<WhisperInstance>)> done)
{
    if (m_pipe && m_loaded == choice.variant) {
        done(m_pipe);
        return;
    }
    // Without an engine nothing is prepared or fetched, so no note may say it is.
    if (!m_engine->available()) {
        done(nullptr);
        return;
    }
    const bool onDisk = WhisperModels::isInstalled(choice);
    if (m_pending && m_pending->variant == choice.variant) {
        if (progress)
            progress(ModelProgress{choice.variant, onDisk});
        m_pending->waiters->push_back(std::move(done));
        return;
    }
    // A load of another variant goes on but can no longer be joined.
    Pending load{choice.variant, ++m_generation, onDisk,
                 std::make_shared<std::vector<std::function<void(std::shared_ptr<WhisperInstance>)>>>()};
    load.waiters->push_back(std::move(done));
    // This copy and the one captured by the job share a single waiters list through its shared
    // pointer. Callers added to m_pending later are therefore seen by loadFinished, which gets the
    // job's copy.
    m_pending = load;
    if (progress)
        progress(ModelProgress{choice.variant, onDisk});

    WhisperEngineConfig config;
    config.variant = choice.variant;
    const QString base = WhisperModels::downloadBase();
    config.downloadBase = base;
    config.modelFolder = choice.folder;
    config.tokenizerFolder = base;
    config.download = !onDisk;
    std::shared_ptr<WhisperEngine> engine = m_engine;
    // Creating an instance may take long, so the object is looked up again before posting and once
    // more when the posted call runs.
    QPointer<WhisperTranscriber> self(this);
    m_loads.start([self, engine, config, load, choice, progress] {
        auto result = engine->create(config);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, load, choice, progress, result = std::move(result)]() mutable {
                if (self)
                    self->loadFinished(load, choice, std::move(result), progress);
            },
            Qt::QueuedConnection);
    });
}

// Suppose variant A starts as generation 1 and B as 2 before A ends. A is then no longer current:
// its instance is dropped, B's pending entry stays, and A's waiters get null unless A has become
// the loaded variant by another load.
void WhisperTranscriber::loadFinished(const Pending& load, const WhisperModels::Choice& choice,
                                      std::variant<std::shared_ptr<WhisperInstance>, QString> result,
                                      const ProgressCallback& progress)
{
    const bool current = load.generation == m_generation;
    auto* instance = std::get_if<std::shared_ptr<WhisperInstance>>(&result);
    if (instance && *instance) {
        // A load overtaken by a newer one installs nothing.
        if (current) {
            m_pipe = *instance;
            m_loaded = load.variant;
        }
    } else {
        if (progress)
            progress(std::nullopt);
        const QString error = std::holds_alternative<QString>(result) ? std::get<QString>(result) : QString();
        qCWarning(lcLifecycle).noquote() << "whisper model load failed:" << load.variant << error;
        if (current) {
            m_pipe.reset();
            m_loaded.reset();
        }
        // A model that counted as whole but does not load is moved aside, so the next
        // dictation fetches it again instead of failing for good. Without an engine nothing
        // loads at all, and the model says nothing about itself: it stays.
        if (load.onDisk && choice.folder && m_engine->available())
            WhisperModels::quarantine(*choice.folder);
    }
    // Cleared before the waiters run: one of them may call ensureLoaded again, which would
    // otherwise join a load that has already ended and wait for good.
    if (m_pending && m_pending->generation == load.generation)
        m_pending.reset();
    const std::shared_ptr<WhisperInstance> answer = m_loaded == load.variant ? m_pipe : nullptr;
    // The list is moved to a local so that the loop does not depend on a vector shared with other
    // copies of the load.
    const auto waiters = std::move(*load.waiters);
    load.waiters->clear();
    for (const auto& waiter : waiters)
        waiter(answer);
}

// {" Hello", "world "} gives "Hello world". {"", " "} joins to blanks only and gives none, so
// silence is not reported as text.
std::optional<QString> WhisperTranscriber::joined(const QStringList& results)
{
    const QString text = results.join(QLatin1Char(' ')).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void WhisperTranscriber::transcribe(const QString& file, const QString& languageCode, ProgressCallback progress,
                                    std::function<void(std::optional<QString>)> done)
{
    const WhisperModels::Choice chosen = choice(languageCode);
    QPointer<WhisperTranscriber> self(this);
    ensureLoaded(chosen, progress, [self, file, languageCode, progress, done](std::shared_ptr<WhisperInstance> pipe) {
        if (!pipe || !self) {
            done(std::nullopt);
            return;
        }
        // Ends the loading note as soon as the model is ready, before the recording waits its turn
        // in the queue.
        if (progress)
            progress(std::nullopt);
        WhisperDecoding options;
        options.language = languageCode;
        // The job holds its own share of the instance, so a load that replaces m_pipe meanwhile
        // cannot free the model in use.
        self->m_transcriptions.start([self, pipe, file, options, progress, done] {
            auto result = pipe->transcribe(file, options);
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [result = std::move(result), progress, done] {
                    if (const auto* error = std::get_if<QString>(&result)) {
                        qCWarning(lcLifecycle).noquote() << "whisper transcription failed:" << *error;
                        if (progress)
                            progress(std::nullopt);
                        done(std::nullopt);
                        return;
                    }
                    if (progress)
                        progress(std::nullopt);
                    done(joined(std::get<QStringList>(result)));
                },
                Qt::QueuedConnection);
        });
    });
}

void WhisperTranscriber::prefetchModel(const QString& languageCode)
{
    // Nothing is moved when a repository was given. The move comes before choice looks at the
    // store, so a migrated model is found and no download starts.
    if (!m_repository)
        WhisperModels::migrateOldDownloads();
    if (WhisperModels::isInstalled(choice(languageCode)) || !m_engine->available())
        return;
    qCInfo(lcLifecycle) << "dictation: no model on this computer, downloading it now";
    // Only the loaded model is wanted, so the answer is ignored. A dictation that asks for the
    // same variant meanwhile joins this load.
    ensureLoaded(choice(languageCode), nullptr, [](const std::shared_ptr<WhisperInstance>&) {});
}

} // namespace orvane::media
