#pragma once

#include <QString>

namespace orvane::app {

// Texts that name a shortcut in the Mac's key symbols ("(⌘K)", "⇧⌘S", "⌘,") keep their
// words and show the keys as this desktop writes them ("Ctrl+K", "Ctrl+Shift+S").
[[nodiscard]] QString withNativeKeys(const QString& text);

} // namespace orvane::app
