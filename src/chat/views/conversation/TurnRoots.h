#pragma once

#include <QObject>
#include <QPair>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// The folders a chat's texts may link files in are asked for by every row built and by each
// of its markdown blocks, and a jump builds several rows of one chat in one turn of the event
// loop: the answers are kept for that turn. The next turn asks anew, so a report folder made
// since is found. Main thread only.
class TurnRoots final {
public:
    using Find = std::function<QStringList(const QUuid& productID, const std::optional<QUuid>& chatID)>;

    explicit TurnRoots(Find find);
    [[nodiscard]] QStringList of(const QUuid& productID, const std::optional<QUuid>& chatID);

private:
    Find m_find;
    // A turn asks for one chat's folders, seldom a few: a list kept at its size from turn to
    // turn costs no allocation, where a hash made anew each turn cost one big enough to
    // make the allocator sweep its freed blocks.
    std::vector<std::pair<QPair<QUuid, QUuid>, QStringList>> m_kept;
    // The context of the clearing at the end of the turn, gone with the memo.
    QObject m_turn;
    bool m_clearing = false;
};

} // namespace orvane
