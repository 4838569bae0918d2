#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// What drafting asks of whoever wires it: one agent answer. Main thread.
class DraftingNeighbours {
public:
    virtual ~DraftingNeighbours() = default;

    using Answer = std::function<void(const std::optional<QString>&)>;
    // One read-only plain-text answer of Codex run in the folder (none: the application's own),
    // on `context`'s thread and never once it is gone. None unless the run ended by itself
    // with status 0 and printed something: what an error, a quota or a sign-in notice printed
    // is no answer.
    virtual void askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context,
                          Answer done) = 0;
};

} // namespace orvane
