#pragma once

#include <QString>

#include <optional>

namespace orvane {

struct PreflightCheck;
struct PreflightFix;

// The readiness texts of the test drive: one row per check, and the table of what the two
// sign-in checks offer for every kind of probe failure. Pure; any thread.
class DriveReadiness final {
public:
    // The button a fix stands for; "no button" for none.
    [[nodiscard]] static QString fixText(const std::optional<PreflightFix>& fix);
    // "  ROW <id> [<status>] <title key> → <button>".
    [[nodiscard]] static QString row(const PreflightCheck& check);
    // Twelve lines: for each failure kind the Claude Code sign-in check, then the Codex one.
    [[nodiscard]] static QString statesTable();
};

} // namespace orvane
