#pragma once

#include "model/product/SettingsChoices.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::app {

// The interface language of the running process: the translation tables of every area
// (":/i18n/<table>_<code>.qm", built into the libraries) and Qt's own, installed before
// any widget exists, and the default locale. Main thread only.
class InterfaceLanguage final {
public:
    // The code a choice stands for: en, uk or ru; `system` takes the first of the system's
    // interface languages that is one of them, else "en".
    [[nodiscard]] static QString codeFor(AppLanguage language, const QStringList& systemLanguages);
    // A choice named by its code ("system" included); none for anything else.
    [[nodiscard]] static std::optional<AppLanguage> fromCode(const QString& code);

    // The application's tables of a language, every area's; for English only the Linux wording
    // of the texts that name Mac places (the keys are English).
    [[nodiscard]] static QStringList tables(const QString& code);

    // Replaces the installed tables with those of the choice and sets the default locale.
    static void activate(AppLanguage language);
    // "en" until the first activation.
    [[nodiscard]] static QString activeCode();
    // How many tables the last activation installed.
    [[nodiscard]] static int installedTables();

    // Changing the language while running: the new tables go in at once, and the process
    // starts its successor (so that every text, built ones included, is in the new
    // language) and ends. The successor is this executable, started by absolute path with
    // the checked code and this process's id to wait for. True when it started; when it
    // did not, this process keeps running in the new language. `program` stands in for
    // this executable (tests).
    [[nodiscard]] static bool startSuccessor(AppLanguage language, const QString& program = {});

    // Arguments a successor carries, and what a launch reads back from them.
    struct Relaunch {
        AppLanguage language = AppLanguage::System;
        qint64 predecessor = 0;
    };
    [[nodiscard]] static QStringList relaunchArguments(AppLanguage language, qint64 predecessor);
    [[nodiscard]] static std::optional<Relaunch> relaunchIn(const QStringList& arguments);
    // Waits, up to the bound, until the predecessor process has ended.
    static bool waitForPredecessor(qint64 pid, int timeoutMs = 15'000);
};

} // namespace orvane::app
