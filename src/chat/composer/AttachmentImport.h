#pragma once

#include "model/chat/Attachment.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// Writing attachment copies into the attachments folder. Blocking file work: importFile may
// copy a file of any size, so it runs off the main thread; safe from any thread.
class AttachmentImport final {
public:
    // Copies a regular file under a new id (plus its extension when storable), readable by
    // the owner only; kind from the source's extension, shown name without control
    // characters. None when the source is not a regular file or the copy fails; no partial
    // copy is left behind.
    [[nodiscard]] static std::optional<Attachment> importFile(const QString& source, const QString& folder);

    // Writes bytes atomically under `storedName` in the folder, owner only. False on failure.
    [[nodiscard]] static bool writeBytes(const QByteArray& bytes, const QString& folder, const QString& storedName);
};

} // namespace orvane
