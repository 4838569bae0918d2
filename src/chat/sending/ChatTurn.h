#pragma once

#include "model/run/RunChoices.h"
#include "model/work/DirtyTreeChoice.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvane {

// One Claude turn of a chat as routing hands it over. The chat and product are named by id:
// a turn may wait behind an earlier one, so its delivery reads them afresh when it starts.
struct ClaudeTurn {
    QUuid chatID;
    QUuid productID;
    QUuid entryID;
    // The text the agent is given; may be far longer than one command-line argument holds
    // (128 KiB on Linux), so it reaches the engine in a file or on standard input.
    QString agentText;
    RunChoices choices;
    // The chat's answer to the uncommitted-changes question, taken for this turn alone.
    std::optional<DirtyTreeChoice> dirtyAnswer;
};

// One Codex turn of a chat as routing hands it over.
struct CodexTurn {
    QUuid chatID;
    QUuid productID;
    QUuid entryID;
    QString agentText; // as for ClaudeTurn: never one command-line argument
};

// Ends one turn of a chat's queue. Calling it (from any thread) ends the turn; later calls
// do nothing. When the last copy goes without having been called, the turn ends all the
// same, so a delivery that drops it can never hold the chat's later turns forever.
class ChatTurnDone final {
public:
    ChatTurnDone() = default;
    explicit ChatTurnDone(std::function<void()> finish)
        : m_state(std::make_shared<State>(std::move(finish)))
    {
    }

    void operator()() const
    {
        if (m_state)
            m_state->run();
    }

private:
    struct State {
        explicit State(std::function<void()> f)
            : finish(std::move(f))
        {
        }
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State() { run(); }
        void run()
        {
            if (auto f = std::exchange(finish, {}))
                f();
        }
        std::function<void()> finish;
    };

    std::shared_ptr<State> m_state;
};

} // namespace orvane
