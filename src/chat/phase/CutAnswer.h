#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
struct ChatRun;

// A message whose answer was cut off: Claude Code stopped in the middle of it, and the
// message waits for the user to send it again. Read from the chat's run, which the engine
// writes when the worker's session vanishes mid-answer, so it holds after a restart as
// well as before. Main thread only.
class CutAnswer final {
public:
    // The message whose run the engine ended because the worker's session vanished in the
    // middle of its answer: the run's last event is that end. None for any other run.
    [[nodiscard]] static std::optional<QUuid> cutMessage(const ChatRun& run);

    // The chat's message that waits to be sent again: its run was cut off, it is still the
    // chat's newest message, nothing answered it since and it is not on its way again.
    [[nodiscard]] static std::optional<QUuid> waiting(ChatModel& model, const QUuid& chatID);

    // What the chat says of it.
    [[nodiscard]] static QString notice();
};

} // namespace orvane
