#pragma once

#include "model/chat/Attachment.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <optional>

namespace orvane {

// The files phones uploaded that no message has used yet, shared by every session: a message
// sent from the phone or a dictation takes its file out, a message taken back puts its files
// back. Every change is told. Main thread only.
class LinkArrivals final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void put(const Attachment& attachment);
    // Removes and gives the attachment; nothing (and no change) when it is not here.
    std::optional<Attachment> take(const QUuid& id);
    [[nodiscard]] std::optional<Attachment> value(const QUuid& id) const;
    [[nodiscard]] const QHash<QUuid, Attachment>& all() const { return m_arrived; }

signals:
    void changed();

private:
    QHash<QUuid, Attachment> m_arrived;
};

} // namespace orvane
