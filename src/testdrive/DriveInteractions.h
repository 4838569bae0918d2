#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvane {

class TestDrive;
struct Product;

// The probes that work on text, focus and editing as a user would: the composer's draft, the
// find bar, selecting and copying an answer, the edit actions and the undo state, and the
// thread's scroll wheel. Each replies once, some after a wait. Main thread only.
class DriveInteractions final {
public:
    // What these probes ask of the model.
    struct Needs {
        // The product the probe works on; none after replying "probe: no product".
        std::function<std::optional<Product>()> product;
        // Adds the text to the composer draft of the product's open chat (the product's own
        // key without one), emptied first when `clear`, and asks the composer for the focus;
        // false when the chats do not run.
        std::function<bool(const Product&, const QString&, bool clear)> draft;
        // Asks the conversation for its find bar, and for the next match.
        std::function<void()> openFind;
        std::function<void()> findNext;
    };

    // "draft", "find", "findnext", "selectcopy", "send", "undo", "blankwatch", "wheel"; false for any other
    // name (nothing replied).
    static bool probe(TestDrive& drive, const Needs& needs, const QString& name, const QJsonObject& action);
    // "field … pt tall, width … pt, … line(s) of text, scrolls inside: …", or "no composer".
    [[nodiscard]] static QString composerSummary();
    // The edit actions "send" may name, each mapped to its slot: nothing else is ever called.
    [[nodiscard]] static bool sendEditAction(QWidget* target, const QString& name);
};

} // namespace orvane
