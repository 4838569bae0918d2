#include "automations/briefing/RunTrust.h"

#include "agents/ClaudeCodeConfig.h"
#include "model/common/Log.h"

#include <QFile>

namespace orvane {

RunTrust::Answer RunTrust::trustRunFolder(const QString& folder, const QString& source, const QString& file)
{
    QFile config(file);
    const QByteArray bytes = config.open(QIODevice::ReadOnly) ? config.readAll() : QByteArray();
    if (ClaudeCodeConfig::isTrusted(source, bytes, std::nullopt) != ClaudeCodeConfig::Trust::Trusted)
        return Answer::SourceNotTrusted;
    if (!ClaudeCodeConfig::markTrusted(folder, file)) {
        qCWarning(lcState) << "could not mark a run's folder as trusted";
        return Answer::NotWritten;
    }
    return Answer::Marked;
}

} // namespace orvane
