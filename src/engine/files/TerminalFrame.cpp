#include "engine/files/TerminalFrame.h"

#include <QStringView>

namespace orvane {

bool TerminalFrame::hasTextBeyondFrame(QStringView line)
{
    for (const char32_t scalar : line.toUcs4()) {
        switch (scalar) {
        case 0x2500: case 0x2501: case 0x2550: case 0x254C: case 0x2504: case 0x2508: case 0x256D:
        case 0x256E: case 0x2570: case 0x256F: case 0x251C: case 0x2524: case 0x250C: case 0x2510:
        case 0x2514: case 0x2518: case 0x2502: case 0x2503: case 0x2551: case 0x0020:
            continue;
        default:
            return true;
        }
    }
    return false;
}

} // namespace orvane
