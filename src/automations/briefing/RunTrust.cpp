#include "automations/briefing/RunTrust.h"

#include "agents/ClaudeCodeConfig.h"
#include "base/BoundedFile.h"
#include "model/common/Log.h"
#include "persistence/JSONFile.h"

#include <QFile>

namespace orvane {

RunTrust::Answer RunTrust::trustRunFolder(const QString& folder, const QString& source, const QString& file)
{
    // Claude Code's own file: read bounded, regular files only, never waited on.
    const QByteArray bytes = BoundedFile::read(file, storefile::kMaxStoreFileBytes).value_or(QByteArray());
    if (ClaudeCodeConfig::isTrusted(source, bytes, std::nullopt) != ClaudeCodeConfig::Trust::Trusted)
        return Answer::SourceNotTrusted;
    if (!ClaudeCodeConfig::markTrusted(folder, file)) {
        qCWarning(lcState) << "could not mark a run's folder as trusted";
        return Answer::NotWritten;
    }
    return Answer::Marked;
}

} // namespace orvane
