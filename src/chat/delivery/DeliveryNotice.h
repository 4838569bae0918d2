#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// How delivery reports a refusal or a failure: the chat notices of chat sending, with the
// message the notice is about, so a repair acts on that message and no other. Main thread.
using PostChatNotice = std::function<void(const QUuid& chatID, const QString& text, const std::optional<QString>& key,
                                          int mode, const std::optional<QUuid>& entryID)>;

} // namespace orvane
