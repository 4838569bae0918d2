#include "core/services/ShareCenter.h"

#include <QFile>

#include <QJsonDocument>

namespace orvane {

ShareStore ShareStore::load(const QString& file)
{
    ShareStore store{file, {}};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return store;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    if (doc.isArray())
        store.links = doc.array();
    return store;
}

} // namespace orvane
