#pragma once

#include <QString>
#include <QStringList>

// Interface texts keep the placeholders of their English keys: "%@" (next text),
// "%lld"/"%d" (next number, already turned into text by the caller), "%1$@" or "%2$lld"
// (a fixed position) and "%%". Filling is one pass: a value that itself contains "%1"
// or "%@" is never substituted again.
namespace orvane {

[[nodiscard]] QString fillPlaceholders(const QString& pattern, const QStringList& values);

} // namespace orvane
