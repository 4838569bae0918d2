#pragma once

#include "model/product/SettingsChoices.h"

#include <QList>
#include <QString>

#include <utility>

namespace orvane {

// The options of the settings window's menus, in the order they are offered, each with the
// label it shows (looked up in the user's language; a language's own name is its own word).
class SettingsOptions final {
public:
    template <class T>
    using Options = QList<std::pair<T, QString>>;

    [[nodiscard]] static Options<AppAppearance> appearances();
    [[nodiscard]] static Options<AppLanguage> languages();
    [[nodiscard]] static Options<DictationLanguage> dictationLanguages();
    [[nodiscard]] static Options<ReportWriter> reportWriters();

    // The help line of the worker's depth for the chosen effort.
    [[nodiscard]] static QString claudeEffortHelp(ClaudeEffortChoice effort);
};

} // namespace orvane
