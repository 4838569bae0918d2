#pragma once

#include <QString>

#include <optional>

namespace orvane {

// What came of offering a reviewed branch as a pull request.
struct PullRequestResult {
    bool ok = false;
    // The pull request's address; only ever one of the form https://HOST/OWNER/REPO/pull/N.
    std::optional<QString> url;
    // Shown to the user.
    QString message;

    bool operator==(const PullRequestResult&) const = default;
};

} // namespace orvane
