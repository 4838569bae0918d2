#pragma once

#include "model/run/AutomationTrigger.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace orvane {

// The mail look. This system has no mail program to ask, so the look answers that mail
// watches are not available here; the script that lists the inbox's matching letters and the
// reader of its records are kept, so a mail program that can be asked only needs running.
class MailWatch final {
public:
    // How far back a look reaches: from the last look (an hour before `now` when there was
    // none), ten minutes more, and never less than ten minutes.
    [[nodiscard]] static std::chrono::seconds lookBack(const std::optional<QDateTime>& lastLook, const QDateTime& now);
    // A filter as a script string's contents: backslashes doubled, then quotes escaped.
    [[nodiscard]] static QString escaped(const QString& filter);
    // The script that lists the inbox's letters received within `lookBack` whose sender and
    // subject contain the filters: one record per letter, ended by character 30, its fields
    // (message id, sender, subject, date received, the first 4000 characters of the text)
    // split by character 31.
    [[nodiscard]] static QString script(const AutomationEvent::Mail& mail, std::chrono::seconds lookBack);
    // The letters of the script's output, in its order; malformed records give none.
    [[nodiscard]] static std::vector<WatchItem> items(const QString& output);
    [[nodiscard]] static std::optional<WatchItem> item(const QString& record);
    // Whether a look can read letters on this system.
    static constexpr bool kWorksHere = false;
    // What a look answers on this system.
    [[nodiscard]] static WatchCheck unavailable();
};

} // namespace orvane
