#include "capture/XTestInput.h"

#include "capture/X11Desktop.h"

#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvane {

namespace {

KeySym keysymOfCodePoint(char32_t codePoint)
{
    if (codePoint == U'\n' || codePoint == U'\r')
        return XK_Return;
    if (codePoint == U'\t')
        return XK_Tab;
    // Latin-1 keysyms are the code points themselves.
    if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff))
        return KeySym(codePoint);
    return KeySym(0x01000000 | codePoint);
}

} // namespace

XTestInput::XTestInput(QByteArray display, bool wayland)
    : m_name(std::move(display))
    , m_wayland(wayland)
{
}

XTestInput::~XTestInput()
{
    if (m_display) {
        clearSpares();
        XCloseDisplay(m_display);
    }
}

Display* XTestInput::display()
{
    if (m_opened)
        return m_hasXTest ? m_display : nullptr;
    m_opened = true;
    if (m_wayland || m_name.isEmpty())
        return nullptr;
    X11Desktop::installErrorHandler();
    m_display = XOpenDisplay(m_name.constData());
    if (!m_display)
        return nullptr;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &event, &error, &major, &minor);
    return m_hasXTest ? m_display : nullptr;
}

std::optional<QString> XTestInput::unavailable()
{
    if (m_wayland)
        return QString::fromLatin1(X11Desktop::kWaylandText);
    if (!display())
        return m_display ? QStringLiteral("the X display has no XTest extension") : QString::fromLatin1(X11Desktop::kNoDisplayText);
    return std::nullopt;
}

bool XTestInput::moveTo(QPointF point)
{
    Display* dpy = display();
    if (!dpy)
        return false;
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), int(point.x()), int(point.y()), CurrentTime);
    XSync(dpy, False);
    return true;
}

bool XTestInput::button(bool down)
{
    Display* dpy = display();
    if (!dpy)
        return false;
    XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
    XSync(dpy, False);
    return true;
}

bool XTestInput::modifiers(Modifiers modifiers, bool down)
{
    Display* dpy = m_display;
    const std::pair<Modifier, KeySym> keys[] = {
        {Modifier::Control, XK_Control_L}, {Modifier::Alt, XK_Alt_L}, {Modifier::Shift, XK_Shift_L}};
    for (const auto& [modifier, keysym] : keys) {
        if (!modifiers.testFlag(modifier))
            continue;
        const KeyCode code = XKeysymToKeycode(dpy, keysym);
        if (code == 0)
            return false;
        XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
    }
    return true;
}

bool XTestInput::key(quint32 keysym, Modifiers held, bool down)
{
    Display* dpy = display();
    if (!dpy)
        return false;
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (code == 0)
        return false;
    // A key's shifted sign ("+" on "=") is not asked for: names name keys.
    if (down && !modifiers(held, true))
        return false;
    XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
    if (!down)
        modifiers(held, false);
    XSync(dpy, False);
    return true;
}

bool XTestInput::typeCodePoint(char32_t codePoint)
{
    Display* dpy = display();
    if (!dpy)
        return false;
    const KeySym keysym = keysymOfCodePoint(codePoint);
    KeyCode code = XKeysymToKeycode(dpy, keysym);
    bool shifted = false;
    if (code != 0) {
        if (XkbKeycodeToKeysym(dpy, code, 0, 0) == keysym)
            shifted = false;
        else if (XkbKeycodeToKeysym(dpy, code, 0, 1) == keysym)
            shifted = true;
        else
            code = 0;
    }
    if (code == 0) {
        code = KeyCode(spareFor(keysym));
        if (code == 0)
            return false;
    }
    if (shifted)
        modifiers(Modifier::Shift, true);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shifted)
        modifiers(Modifier::Shift, false);
    XSync(dpy, False);
    return true;
}

unsigned int XTestInput::spareFor(unsigned long keysym)
{
    for (const auto& [mapped, code] : m_spares) {
        if (mapped == keysym)
            return code;
    }
    Display* dpy = m_display;
    if (!m_sparesFound) {
        m_sparesFound = true;
        int min = 0;
        int max = 0;
        XDisplayKeycodes(dpy, &min, &max);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(dpy, KeyCode(min), max - min + 1, &perCode);
        if (!map)
            return 0;
        for (int c = max; c >= min; --c) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && map[(c - min) * perCode + i] == NoSymbol;
            if (empty)
                m_free.push_back(unsigned(c));
        }
        XFree(map);
    }
    unsigned int code = 0;
    if (!m_free.empty()) {
        code = m_free.back();
        m_free.pop_back();
    } else if (!m_spares.empty()) {
        code = m_spares.front().second;
        m_spares.erase(m_spares.begin());
    } else {
        return 0;
    }
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(dpy, int(code), 2, both, 1);
    XSync(dpy, False);
    m_spares.emplace_back(keysym, code);
    // The change reaches each client before the key that follows it.
    pause(std::chrono::milliseconds(20));
    return code;
}

void XTestInput::clearSpares()
{
    if (!m_display)
        return;
    KeySym none[2] = {NoSymbol, NoSymbol};
    for (const auto& [keysym, code] : m_spares)
        XChangeKeyboardMapping(m_display, int(code), 2, none, 1);
    XSync(m_display, False);
    m_spares.clear();
}

void XTestInput::pause(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

} // namespace orvane
