#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// A chat notice as chat sending posts it: chat, text, error key, repair mode (0 resend, 1
// by hand, 2 none) and the message it is about, if any. Main thread.
using PostChatSyncNotice = std::function<void(const QUuid& chatID, const QString& text,
                                              const std::optional<QString>& key, int mode,
                                              const std::optional<QUuid>& entryID)>;

} // namespace orvane
