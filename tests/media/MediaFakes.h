/*
 * Stands in for the speech engines, so that a test decides what they answer, when, and whether
 * they fail. A test sets the public fields, runs the code under test, then reads the counters and
 * the last arguments. The Whisper fakes can be held on a worker thread by a gate, which lets a
 * test look at the state while a load or a transcription is still running. The system recogniser
 * answers inside the call, or leaves its callback for the test to run.
 */
#pragma once

#include "media/SystemRecogniser.h"
#include "media/WhisperEngine.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <optional>

namespace orvane::test {

// A gate a worker thread waits at until the test opens it.
class MediaGate {
public:
    // There is no way to close the gate again: once open, later callers of pass() go straight
    // through.
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_changed.wakeAll();
    }
    void pass()
    {
        QMutexLocker lock(&m_mutex);
        // Counted under the same mutex that the wait releases, so a test that reads waiting() == 1
        // knows the thread is really held.
        ++m_waiting;
        while (!m_open)
            m_changed.wait(&m_mutex);
        --m_waiting;
    }
    [[nodiscard]] int waiting()
    {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

// Gives the texts it is told; counts calls and how many ran at once.
class FakeWhisperInstance final : public media::WhisperInstance {
public:
    std::variant<QStringList, QString> transcribe(const QString& path, const media::WhisperDecoding& options) override
    {
        const int now = ++running;
        int seen = mostAtOnce.load();
        // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop ends
        // once the stored value is at least `now`.
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        // Waits while still counted in `running`, so a second call that overlaps shows up in
        // `mostAtOnce`.
        if (gate)
            gate->pass();
        ++calls;
        lastPath = path;
        lastLanguage = options.language;
        --running;
        if (error)
            return *error;
        return results;
    }

    QStringList results{QStringLiteral("hello")};
    std::optional<QString> error;
    MediaGate* gate = nullptr;
    std::atomic<int> calls{0};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    QString lastPath;
    QString lastLanguage;
};

// Loads succeed or fail by variant; a gate per variant holds a load until opened.
class FakeWhisperEngine final : public media::WhisperEngine {
public:
    std::variant<std::shared_ptr<media::WhisperInstance>, QString> create(const media::WhisperEngineConfig& config) override
    {
        {
            // The lock ends before the gate is reached; otherwise a held load would block the load
            // of another variant here.
            QMutexLocker lock(&mutex);
            configs.append(config);
        }
        ++creates;
        // A variant without an entry gives a null pointer and does not wait.
        if (MediaGate* g = gates.value(config.variant))
            g->pass();
        if (failing.contains(config.variant))
            return QStringLiteral("cannot load ") + config.variant;
        return instance;
    }

    QMutex mutex;
    QList<media::WhisperEngineConfig> configs;
    std::atomic<int> creates{0};
    QStringList failing;
    QHash<QString, MediaGate*> gates;
    // Shared by the successful loads, so comparing pointers cannot tell which variant was loaded.
    std::shared_ptr<FakeWhisperInstance> instance = std::make_shared<FakeWhisperInstance>();
};

// Answers as told: a text, none, or never (until the test answers by hand).
class FakeSystemRecogniser final : public media::SystemRecogniser {
public:
    enum class Mode { Text, Nothing, Never };
    QStringList supportedLocales() const override { return locales; }
    bool isAvailable() const override { return available; }
    void recognise(const QString& file, const QString& locale, std::function<void(std::optional<QString>)> done) override
    {
        ++calls;
        lastFile = file;
        lastLocale = locale;
        // Kept in the other modes too, and stored before `done` runs.
        pending = done;
        if (mode == Mode::Text)
            done(text);
        else if (mode == Mode::Nothing)
            done(std::nullopt);
    }
    // Only counts; `pending` stays callable, so a test can still deliver a late answer.
    void cancel() override { ++cancels; }

    QStringList locales{QStringLiteral("en-US")};
    bool available = true;
    Mode mode = Mode::Text;
    std::optional<QString> text = QStringLiteral("from the system");
    int calls = 0;
    int cancels = 0;
    QString lastFile;
    QString lastLocale;
    std::function<void(std::optional<QString>)> pending;
};

} // namespace orvane::test
