#pragma once

#include "automations/web/WebFetch.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

// The model hub look: the author's 50 newest models, every one an item each time (the
// watch decides which are new). No cursor.
class ModelHubWatch final {
public:
    // The hub's "/api/models" query for the author (as stored) and the search text (left
    // out when empty); none when no address can be made of them.
    [[nodiscard]] static std::optional<QUrl> query(const QUrl& hub, const QString& author,
                                                   const std::optional<QString>& search);
    // An ISO 8601 date-time with a fraction of a second and a zone; any other text reads
    // as none.
    [[nodiscard]] static std::optional<QDateTime> createdAt(const QString& text);
    // One model of the answer ("id", else "modelId"); none without either as a string.
    [[nodiscard]] static std::optional<WatchItem> modelItem(const QJsonObject& model, const QUrl& hub);
    [[nodiscard]] static WatchCheck answered(const WebAnswer& answer, const QUrl& hub);
};

} // namespace orvane
