#pragma once

#include "model/chat/Attachment.h"
#include "model/chat/CaptureItem.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class CoalescedWrites;

// The user's captured notes, read once from "capture.json" at creation. Nothing changes
// them afterwards, so the file is never written. Main thread only.
//
// Notes are read one by one: one that cannot be read is logged and left out, and the
// others are still shown. The file itself stays as it is, readable or not.
class CaptureStore final : public QObject {
    Q_OBJECT

public:
    explicit CaptureStore(const QString& path, QObject* parent = nullptr);
    CaptureStore(const QString& path, CoalescedWrites& writer, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<CaptureItem>& items() const { return m_items; }
    // Notes of the file that could not be read.
    [[nodiscard]] qsizetype unreadableCount() const { return m_unreadable; }

    // A file the user attaches or drops: copied into the attachments folder and described
    // (BacklogStore::importAttachment); nothing when the copy fails.
    [[nodiscard]] static std::optional<Attachment> importAttachment(const QString& source);

private:
    void load(CoalescedWrites& writer, const QString& path);

    std::vector<CaptureItem> m_items;
    qsizetype m_unreadable = 0;
};

} // namespace orvane
