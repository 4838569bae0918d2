#include "decisions/DecisionFiles.h"

#include "base/BoundedFile.h"

#include <QFileInfo>

namespace orvane {

QString DecisionFiles::besideReport(const QString& reportPath)
{
    return QFileInfo(reportPath).dir().filePath(QStringLiteral("decisions.json"));
}

std::optional<QByteArray> DecisionFiles::read(const QString& reportPath)
{
    return BoundedFile::read(besideReport(reportPath), kMaxBytes);
}

std::optional<DecisionSet> DecisionFiles::setOf(const QString& reportPath)
{
    const auto bytes = read(reportPath);
    if (!bytes)
        return std::nullopt;
    auto set = DecisionSet::parse(*bytes);
    return set ? std::optional<DecisionSet>(std::move(*set)) : std::nullopt;
}

} // namespace orvane
