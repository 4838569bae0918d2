#include "core/services/ForemanSessions.h"

#include "persistence/JSONFile.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

ForemanSessions::ForemanSessions(QString resumeFile, QObject* parent)
    : QObject(parent)
    , m_resumeFile(std::move(resumeFile))
{
    const std::optional<QByteArray> bytes = storefile::readUnwrittenFile(m_resumeFile);
    if (!bytes)
        return;
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            m_resumeIDs.insert(it.key(), it.value().toString());
    }
}

} // namespace orvane
