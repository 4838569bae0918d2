#pragma once

#include "base/Clock.h"

#include <QJsonObject>
#include <QUuid>

#include <functional>

namespace orvane {

class ConversationStore;
class TestDrive;

// The gaps probe: counts the main thread's gaps over 16 and 33 ms while something happens.
// "while": "stream" opens the chat whose title contains "title" and streams an answer into it,
// a chunk every "every" ms (50 unless told) for "seconds" (8 unless told). One reply,
// "gaps stream: C chunks; <tally>; goal met" (or "missed": no gap over 33 ms, at most one over
// 16 ms a second). A measurement, not a check. Main thread.
class DriveGaps final {
public:
    // What the probe reaches of the application: the chats, a way to open one, the time.
    struct Chats {
        ConversationStore& conversations;
        std::function<void(const QUuid& chatID)> open;
        Clock clock;
    };
    static void probe(TestDrive& drive, Chats chats, const QJsonObject& action);
};

} // namespace orvane
