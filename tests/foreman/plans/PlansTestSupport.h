/*
 * Stands in for the neighbours of the plan reconnaissance, so a test decides when and how each
 * look at a project ends. A requested look is recorded with its arguments and its callback; the
 * test then answers it by index, or sets autoAnswer to have it answered from the event loop.
 * Answers may thus arrive in any order, or not at all.
 */
#pragma once

#include "foreman/plans/PlanReconnaissance.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace orvane::test {

// The engine client's looks, held until the test answers them.
class HeldLooks final : public ReconnaissanceNeighbours {
public:
    // The context is a guarded pointer, which turns null when the object is destroyed; that is how
    // an answer learns that its receiver is gone.
    struct Look {
        QString prompt;
        QString folder;
        std::chrono::seconds idle{};
        std::chrono::seconds timeout{};
        QPointer<QObject> context;
        std::function<void(const LookResult&)> done;
        bool answered = false;
    };

    std::optional<WorkerEnvironment> workerEnvironment() override { return environment; }
    void lookAtProject(const QString& prompt, const QString& folder, std::chrono::seconds idle, std::chrono::seconds timeout,
                       QObject* context, std::function<void(const LookResult&)> done) override
    {
        looks.push_back({prompt, folder, idle, timeout, context, std::move(done)});
        if (autoAnswer) {
            const std::size_t at = looks.size() - 1;
            // A zero timer answers only after lookAtProject has returned, so the callback does not
            // run inside the request. The index is captured, not a reference, because later looks
            // may reallocate the vector.
            QTimer::singleShot(0, context, [this, at] { answer(at, autoAnswer(looks[at].folder)); });
        }
    }

    // Answers the look as the client would: on its context, once.
    void answer(std::size_t at, const LookResult& result)
    {
        Look& look = looks.at(at);
        ASSERT_FALSE(look.answered);
        look.answered = true;
        // With the context gone the look still counts as answered, but its callback is dropped.
        if (look.context)
            look.done(result);
    }
    // Gives the first look at this folder, or null. The pointer holds only until another look is
    // added to the vector.
    [[nodiscard]] const Look* lookAt(const QString& folder) const
    {
        for (const Look& look : looks) {
            if (look.folder == folder)
                return &look;
        }
        return nullptr;
    }

    std::optional<WorkerEnvironment> environment;
    // When set, every look is answered with what it gives for the folder.
    std::function<LookResult(const QString& folder)> autoAnswer;
    std::vector<Look> looks;
};

[[nodiscard]] inline LookResult answered(const QString& text)
{
    return LookResult{LookResult::Answer{text}};
}

} // namespace orvane::test
