#pragma once

#include "phone/LinkError.h"

#include <QString>

namespace orvane {

// The refusals the phone's operations answer with, in one place: codes the phone acts on and
// the sentences it shows (in the interface language).
class LinkRefusals final {
public:
    // Missing or malformed arguments: the fixed list of what was expected ("productID, chatID").
    [[nodiscard]] static LinkError badRequest(const QString& expected);
    // The kind of the missing thing in lower case ("chat", "product").
    [[nodiscard]] static LinkError notFound(const QString& what);
    [[nodiscard]] static LinkError archivedChat();
    [[nodiscard]] static LinkError emptyMessage();
    [[nodiscard]] static LinkError folderOutsideHome();
    [[nodiscard]] static LinkError nameTaken();
};

} // namespace orvane
