#pragma once

#include <QString>

#include <optional>

namespace orvane {

// A link that shares a file or a small site with the phone: what it serves and where it was
// made. Pure value.
struct ShareLink {
    // The folder or file served.
    QString root;
    // The file opened first, relative to `root`.
    QString entry;
    // The project folder the link was made in, when it was made in one.
    std::optional<QString> project;

    // The path the shared-links list shows: the project folder's name and the path below it
    // when the file lies in the project, else the whole path.
    [[nodiscard]] QString displayPath() const;

    bool operator==(const ShareLink&) const = default;
};

} // namespace orvane
