#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class QObject;

namespace orvane {

// How one need of an automation stands.
enum class NeedState {
    Ready,
    // Can be asked for now.
    AskNow,
    // Refused by the system.
    Blocked,
    CheckNow,
    // The browser is not installed.
    Missing,
    // Only the run can find out.
    AtRunTime,
    // The folder does not exist: a mistyped path, a drive not plugged in.
    NotFound,
};

// One thing an automation needs from the computer before it can run unattended. Needs are
// identified by their identity text; folder paths are compared and written exactly as
// stored (no trimming, no resolving), so two spellings of one folder are two needs.
struct AutomationNeed {
    struct Calendar {
        bool operator==(const Calendar&) const = default;
    };
    struct Mail {
        bool operator==(const Mail&) const = default;
    };
    // The folder an automation watches.
    struct Folder {
        QString path;
        bool operator==(const Folder&) const = default;
    };
    // A folder an automation reads.
    struct ReadFolder {
        QString path;
        bool operator==(const ReadFolder&) const = default;
    };
    struct Browser {
        bool operator==(const Browser&) const = default;
    };
    struct Screen {
        bool operator==(const Screen&) const = default;
    };

    // In declaration order.
    std::variant<Calendar, Mail, Folder, ReadFolder, Browser, Screen> value;

    [[nodiscard]] static AutomationNeed calendar() { return {Calendar{}}; }
    [[nodiscard]] static AutomationNeed mail() { return {Mail{}}; }
    [[nodiscard]] static AutomationNeed folder(QString path) { return {Folder{std::move(path)}}; }
    [[nodiscard]] static AutomationNeed readFolder(QString path) { return {ReadFolder{std::move(path)}}; }
    [[nodiscard]] static AutomationNeed browser() { return {Browser{}}; }
    [[nodiscard]] static AutomationNeed screen() { return {Screen{}}; }

    // "calendar", "mail", "folder:<path>", "read:<path>", "browser", "screen".
    [[nodiscard]] QString id() const;

    // Where the user goes to meet the need: the browser's download page. This system has no
    // settings page that grants the others, so they have none.
    [[nodiscard]] std::optional<QUrl> settingsURL() const;

    // Whether the folder's contents can be listed (a listing counts as access granted):
    // listed once off the main thread, answered on `context`'s thread; dropped when
    // `context` is gone by then. Any failure (missing, not a folder, refused) is false.
    static void canListFolder(const QString& path, QObject* context, std::function<void(bool)> done);
    // The same listing on the calling thread; not for the main thread.
    [[nodiscard]] static bool listsFolder(const QString& path);

    bool operator==(const AutomationNeed&) const = default;
};

// Case, then path: consistent with equality.
[[nodiscard]] size_t qHash(const AutomationNeed& need, size_t seed = 0);

} // namespace orvane
