#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace orvane {

// Blanks are the tab and the Unicode space separators, never a line break: a line trimmed
// of them keeps its line structure. (QString::trimmed also takes line breaks.)
class Blanks final {
public:
    [[nodiscard]] static bool isBlank(QChar c);
    // The text without blanks at either end.
    [[nodiscard]] static QString trimmed(QStringView text);
};

} // namespace orvane
