#pragma once

#include <QFlags>
#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

namespace orvane {

// Synthesised mouse and keyboard input on the whole desktop. Keys are X keysyms. Not
// thread-safe: one thread at a time (pauses block the calling thread, never the main one).
class InputSynth {
public:
    enum class Modifier { Shift = 0x1, Control = 0x4, Alt = 0x8 };
    Q_DECLARE_FLAGS(Modifiers, Modifier)

    virtual ~InputSynth() = default;

    // Why no input can be synthesised here; nothing when it can.
    [[nodiscard]] virtual std::optional<QString> unavailable() = 0;
    virtual bool moveTo(QPointF point) = 0;
    // The left button.
    virtual bool button(bool down) = 0;
    virtual bool key(quint32 keysym, Modifiers modifiers, bool down) = 0;
    // One Unicode code point, whatever the keyboard layout holds.
    virtual bool typeCodePoint(char32_t codePoint) = 0;
    virtual void pause(std::chrono::milliseconds duration) = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InputSynth::Modifiers)

} // namespace orvane
