#include "core/services/ShareCenter.h"

#include "persistence/JSONFile.h"

#include <QJsonDocument>

namespace orvane {

ShareStore ShareStore::load(const QString& file)
{
    ShareStore store{file, {}};
    const std::optional<QByteArray> bytes = storefile::readUnwrittenFile(file);
    if (!bytes)
        return store;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (doc.isArray())
        store.links = doc.array();
    return store;
}

} // namespace orvane
