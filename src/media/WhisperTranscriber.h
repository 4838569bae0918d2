#pragma once

#include "media/WhisperEngine.h"
#include "media/WhisperModels.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::media {

struct ModelProgress {
    QString variant;
    // The model was complete on disk when chosen, so nothing is downloaded.
    bool onDisk = false;

    friend bool operator==(const ModelProgress&, const ModelProgress&) = default;
};

// A present value: a load of that variant begins; none: loading or transcription is over.
using ProgressCallback = std::function<void(std::optional<ModelProgress>)>;

// The one Whisper engine instance of the application: a model is loaded once, callers
// asking for a load under way share it, and transcriptions run one at a time on their own
// worker thread. GUI thread; every answer comes on the GUI thread.
class WhisperTranscriber final : public QObject {
    Q_OBJECT
public:
    explicit WhisperTranscriber(std::shared_ptr<WhisperEngine> engine,
                                std::optional<QString> repository = std::nullopt, QObject* parent = nullptr);
    ~WhisperTranscriber() override;

    // The application's transcriber (with the engine this system has).
    [[nodiscard]] static WhisperTranscriber& shared();

    [[nodiscard]] WhisperModels::Choice choice(const QString& languageCode) const;
    // Whether this system has an engine that can load a model at all.
    [[nodiscard]] bool canLoad() const { return m_engine->available(); }

    void ensureLoaded(const WhisperModels::Choice& choice, ProgressCallback progress,
                      std::function<void(std::shared_ptr<WhisperInstance>)> done);
    void transcribe(const QString& file, const QString& languageCode, ProgressCallback progress,
                    std::function<void(std::optional<QString>)> done);
    // At start: moves older downloads in and, without a usable model, fetches one.
    void prefetchModel(const QString& languageCode);

    [[nodiscard]] std::optional<QString> loaded() const { return m_loaded; }
    [[nodiscard]] bool loading() const { return m_pending.has_value(); }

    // Results joined by one space, trimmed at the ends only; none when empty.
    [[nodiscard]] static std::optional<QString> joined(const QStringList& results);

private:
    struct Pending {
        QString variant;
        quint64 generation = 0;
        bool onDisk = false;
        // Everyone waiting on this load, the caller that started it first.
        std::shared_ptr<std::vector<std::function<void(std::shared_ptr<WhisperInstance>)>>> waiters;
    };
    void loadFinished(const Pending& load, const WhisperModels::Choice& choice,
                      std::variant<std::shared_ptr<WhisperInstance>, QString> result, const ProgressCallback& progress);

    std::shared_ptr<WhisperEngine> m_engine;
    std::optional<QString> m_repository;
    std::shared_ptr<WhisperInstance> m_pipe;
    std::optional<QString> m_loaded;
    std::optional<Pending> m_pending;
    // Raised by every load; only the newest load may install or clear the engine.
    quint64 m_generation = 0;
    QThreadPool m_loads;
    // One thread: transcriptions never share the engine at the same time.
    QThreadPool m_transcriptions;
};

} // namespace orvane::media
