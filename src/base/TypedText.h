#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// Text that goes into an agent's terminal, typed or pasted: a control character in it (C0 but
// the line feed and the tab, DEL, C1) would act as a key there, an end-of-paste sequence
// (ESC [ 201 ~) inside a bracketed paste turning the rest into keystrokes. Any thread.
class TypedText final {
public:
    [[nodiscard]] static bool isControl(QChar c);
    [[nodiscard]] static bool holdsControl(QStringView text);
    // The text with every such character dropped.
    [[nodiscard]] static QString withoutControls(QStringView text);
};

} // namespace orvane
