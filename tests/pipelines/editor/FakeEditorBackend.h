/*
 * Gives editor tests control over time and over the model's answers. The clock keeps waits in a
 * list and runs them only inside advance(), on the caller's stack. The backend records saves,
 * validations and prompt requests in vectors, and a test completes them by index through the
 * answer methods, in whatever order it likes. Loads and reloads call back before they return.
 * Callbacks are tied to a context object and are skipped when it is null.
 */
#pragma once

#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorClock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace orvane::test {

// Time that moves only when a test steps it; waits whose context is gone never wake.
class SteppedEditorClock final : public PipelineEditorClock {
public:
    // Counts from an arbitrary start of one hour, so a fresh clock's wallTime() reads 10:00, not
    // 9:00.
    std::chrono::nanoseconds time{std::chrono::hours(1)};

    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> task) override
    {
        // The due time is fixed now, from the current stepped time. A null context makes a wait
        // that never wakes.
        m_waits.push_back({time + delay, context, std::move(task)});
    }
    [[nodiscard]] std::chrono::nanoseconds now() const override { return time; }
    [[nodiscard]] QDateTime wallTime() const override
    {
        return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)
            .addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
    }

    // Moves the time on, waking every wait that falls due on the way, in order.
    void advance(std::chrono::milliseconds step)
    {
        const std::chrono::nanoseconds until = time + step;
        for (;;) {
            // Repeated each round, because the task just run may have destroyed the context of a
            // later wait.
            std::erase_if(m_waits, [](const Wait& w) { return w.context.isNull(); });
            // Among waits due at the same moment min_element picks the first, so they wake in the
            // order they were asked for.
            const auto next = std::ranges::min_element(m_waits, {}, &Wait::at);
            if (next == m_waits.end() || next->at > until)
                break;
            // The task must see its own due time, since a wait it starts counts from there. With a
            // 100 ms wait that renews itself, advance(250 ms) wakes it at 100 and 200, and the one
            // due at 300 stays.
            time = next->at;
            // Taken out and erased before it runs: the task may call after(), which can reallocate
            // m_waits and invalidate `next`.
            std::function<void()> task = std::move(next->task);
            m_waits.erase(next);
            task();
        }
        // Covers the rest of the step after the last wake, 50 ms in the example above.
        time = until;
    }
    // Waits that can still wake.
    [[nodiscard]] size_t waiting() const
    {
        // Waits with a dead context stay in the list until the next advance(), so they are left
        // out of the count here.
        return static_cast<size_t>(std::ranges::count_if(m_waits, [](const Wait& w) { return !w.context.isNull(); }));
    }

private:
    struct Wait {
        std::chrono::nanoseconds at;
        QPointer<QObject> context;
        std::function<void()> task;
    };
    std::vector<Wait> m_waits;
};

// The model as the editing state sees it. Loads and library reloads answer at once; saves and
// validations wait until a test answers them.
class FakeEditorBackend final : public PipelineEditorBackend {
public:
    struct Save {
        PipelineDocument document;
        qint64 expected = 0;
        QPointer<QObject> context;
        std::function<void(const PipelineWriteResult&)> done;
        bool answered = false;
    };
    struct Validation {
        PipelineDocument document;
        QPointer<QObject> context;
        std::function<void(const std::optional<PipelineValidation>&)> done;
        bool answered = false;
    };

    QObject life;
    struct Follower {
        QPointer<QObject> context;
        std::function<void()> changed;
    };
    std::vector<Follower> followers;
    std::optional<PipelineRegistry> registry;
    // What the engine holds: a load answers it.
    std::optional<PipelineDetail> stored;
    int loads = 0;
    int reloads = 0;
    std::vector<Save> saves;
    std::vector<Validation> validations;
    struct PromptAsk {
        QString moduleKey;
        QPointer<QObject> context;
        std::function<void(const QString&)> done;
        bool answered = false;
    };
    // Built-in prompts asked for; they wait until a test answers them.
    std::vector<PromptAsk> promptAsks;

    QObject& lifetime() override { return life; }
    // Points into `registry` itself, so the pointer must not be used after setRegistry has emptied
    // it.
    [[nodiscard]] const PipelineRegistry* pipelineRegistry() const override { return registry ? &*registry : nullptr; }
    void followRegistry(QObject* context, std::function<void()> changed) override
    {
        followers.push_back({context, std::move(changed)});
    }
    // The model comes to hold another registry and tells whoever follows it.
    void setRegistry(std::optional<PipelineRegistry> next)
    {
        registry = std::move(next);
        // Walks a copy, because a follower may call followRegistry while being told; one added
        // that way first hears of the next change.
        for (const Follower& follower : std::vector<Follower>(followers)) {
            if (follower.context)
                follower.changed();
        }
    }
    // Held before the pipeline is answered, as the model's first reload does.
    std::optional<PipelineRegistry> registryOnLoad;
    void loadPipelineRegistryIfNeeded(const QString&, QObject* context,
                                      std::function<void(const std::optional<PipelineDetail>&)> done) override
    {
        ++loads;
        // exchange empties registryOnLoad before the followers run, so it is delivered once and a
        // load started by a follower doesn't deliver it again.
        if (registryOnLoad)
            setRegistry(std::exchange(registryOnLoad, std::nullopt));
        // Runs before this call returns, so the caller's state must be ready for the answer
        // beforehand.
        if (context)
            done(stored);
    }
    void savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                      std::function<void(const PipelineWriteResult&)> done) override
    {
        // The expected revision is recorded, not compared, and `stored` stays as it was. A test
        // chooses the result itself, and sets `stored` if a later load should return the saved
        // document.
        saves.push_back({document, expectedRevision, context, std::move(done)});
    }
    void validatePipeline(const PipelineDocument& document, QObject* context,
                          std::function<void(const std::optional<PipelineValidation>&)> done) override
    {
        validations.push_back({document, context, std::move(done)});
    }
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        ++reloads;
        if (context)
            done();
    }

    void defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) override
    {
        promptAsks.push_back({moduleKey, context, std::move(done)});
    }
    void answerPrompt(size_t index, const QString& text)
    {
        // Entries are never removed, so an index keeps its meaning for the whole test; at() throws
        // for one that was never asked.
        PromptAsk& ask = promptAsks.at(index);
        ask.answered = true;
        if (ask.context)
            ask.done(text);
    }

    // Writes not answered yet.
    [[nodiscard]] size_t writesInFlight() const
    {
        return static_cast<size_t>(std::ranges::count_if(saves, [](const Save& s) { return !s.answered; }));
    }
    void answerSave(size_t index, const PipelineWriteResult& result)
    {
        Save& save = saves.at(index);
        // Set before the callback, so writesInFlight() no longer counts this save when `done`
        // looks. A save whose context is gone counts as answered too, though nobody is told.
        save.answered = true;
        if (save.context)
            save.done(result);
    }
    void answerValidation(size_t index, const std::optional<PipelineValidation>& result)
    {
        Validation& validation = validations.at(index);
        validation.answered = true;
        if (validation.context)
            validation.done(result);
    }
};

} // namespace orvane::test
