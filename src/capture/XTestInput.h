#pragma once

#include "capture/InputSynth.h"

#include <QByteArray>

struct _XDisplay;

namespace orvane {

// Input through the XTest extension of an X display. A character the keyboard map lacks is
// typed through a spare key code mapped to it for the moment, and the map is put back after.
class XTestInput final : public InputSynth {
public:
    // `display` as DISPLAY names it; empty: no display. `wayland`: nothing is synthesised.
    XTestInput(QByteArray display, bool wayland);
    ~XTestInput() override;
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    [[nodiscard]] std::optional<QString> unavailable() override;
    bool moveTo(QPointF point) override;
    bool button(bool down) override;
    bool key(quint32 keysym, Modifiers modifiers, bool down) override;
    bool typeCodePoint(char32_t codePoint) override;
    void pause(std::chrono::milliseconds duration) override;

private:
    _XDisplay* display();
    bool modifiers(Modifiers modifiers, bool down);
    void restoreSpare();

    QByteArray m_name;
    bool m_wayland;
    bool m_opened = false;
    bool m_hasXTest = false;
    _XDisplay* m_display = nullptr;
    // The key code borrowed for characters the map lacks; 0 while none is borrowed.
    unsigned int m_spare = 0;
    bool m_spareMapped = false;
};

} // namespace orvane
