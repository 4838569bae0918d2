#pragma once

#include "base/Clock.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// A director's question about one project, for a read-only Claude Code run in its folder that
// cannot run git itself: the git facts the application gathers first, and the prompt.
class ProjectQuestion final {
public:
    using Facts = std::function<void(const std::optional<QString>&)>;

    // `clock` dates "the last week" of the branch list.
    explicit ProjectQuestion(Clock clock = {});

    // The current branch and its upstream, the newest `commits` commits with the folders each
    // touched, uncommitted changes and the local branches committed to in the last week, as
    // one tagged block; none when the folder is not in a git work tree or git fails or times
    // out. git runs with the repository's file-system monitor off: that setting names a
    // program, and the repository may come from anyone. `done` is called once on `context`'s
    // thread (call on that thread).
    void gitFacts(const QString& folder, int commits, QObject* context, Facts done) const;

    // The facts block (when there is one), the fixed instructions, then the question.
    [[nodiscard]] static QString prompt(const QString& question, const std::optional<QString>& facts);

private:
    Clock m_clock;
};

} // namespace orvane
