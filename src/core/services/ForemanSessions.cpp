#include "core/services/ForemanSessions.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

ForemanSessions::ForemanSessions(QString resumeFile, QObject* parent)
    : QObject(parent)
    , m_resumeFile(std::move(resumeFile))
{
    QFile in(m_resumeFile);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            m_resumeIDs.insert(it.key(), it.value().toString());
    }
}

} // namespace orvane
