#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Interface texts: the English sentence is the key and the fallback; the Ukrainian and
// Russian tables come through Qt's translation files (context "orvane").
[[nodiscard]] QString uiText(const char* english);
// Looks the key up, then fills its placeholders ("%@", "%lld", "%1$@") in one pass.
[[nodiscard]] QString uiText(const char* english, const QStringList& values);

} // namespace orvane
