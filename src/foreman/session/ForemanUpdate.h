#pragma once

#include "model/chat/ConversationBlock.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvane {

// What a foreman session tells its owner. The blocks are always the turn's whole list.
struct ForemanUpdate {
    enum class Kind {
        Turn,           // the turn in flight changed
        Finished,       // a turn ended, normally or not
        ScopeViolation, // the process came up with other tools than granted, or a tool server
        Unavailable,    // no process could take a message
    };

    Kind kind = Kind::Turn;
    std::vector<ConversationBlock> blocks;
    QString plainText;
    bool failed = false;
    QStringList observedTools;
    QStringList mcpServers;
    QString reason;

    bool operator==(const ForemanUpdate&) const = default;
};

} // namespace orvane
