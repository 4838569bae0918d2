#pragma once

#include "capture/InputSynth.h"

#include <QByteArray>

#include <vector>

struct _XDisplay;

namespace orvane {

// Input through the XTest extension of an X display. A character the keyboard map lacks is
// typed through a spare key code (one no key of the keyboard sends) mapped to it. A spare
// keeps its character while the input lives: a client reads the map when the change reaches
// it, which may be after later keys, so a map taken back too soon would lose characters. The
// spares are cleared again when the input ends.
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
    [[nodiscard]] unsigned int spareFor(unsigned long keysym);
    void clearSpares();

    QByteArray m_name;
    bool m_wayland;
    bool m_opened = false;
    bool m_hasXTest = false;
    _XDisplay* m_display = nullptr;
    // Key codes no key sends, found on first need; those given a character, by character,
    // and the order they were given in (the oldest is taken again when none is left).
    std::vector<unsigned int> m_free;
    std::vector<std::pair<unsigned long, unsigned int>> m_spares;
    bool m_sparesFound = false;
};

} // namespace orvane
