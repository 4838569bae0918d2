#include "engine/client/RunEnvironment.h"

#include "model/run/RunStrategy.h"

#include <QTextBoundaryFinder>

namespace orvane {

namespace {

// One user-perceived character of a pipeline word: a lowercase ASCII letter, "-", or a
// character whose first code point is a number of any script.
bool isPipelineCharacter(QStringView cluster)
{
    if (cluster.size() == 1) {
        const char16_t u = cluster.at(0).unicode();
        if ((u >= 'a' && u <= 'z') || u == '-')
            return true;
    }
    const char32_t first = cluster.size() >= 2 && cluster.at(0).isHighSurrogate() && cluster.at(1).isLowSurrogate()
        ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
        : char32_t(cluster.at(0).unicode());
    return QChar::isNumber(first);
}

void setWhenNotEmpty(std::map<QString, QString>& environment, const char* name, const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        environment[QString::fromLatin1(name)] = *value;
}

} // namespace

QString RunEnvironment::sanitizedPipelineID(const QString& word)
{
    static const QString plain = QStringLiteral("plain");
    if (word.isEmpty())
        return plain;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, word);
    qsizetype start = 0;
    while (start < word.size()) {
        qsizetype end = clusters.toNextBoundary();
        if (end <= start)
            end = word.size();
        if (!isPipelineCharacter(QStringView(word).mid(start, end - start)))
            return plain;
        start = end;
    }
    return word;
}

std::map<QString, QString> RunEnvironment::modelEnvironment(const std::optional<QString>& claudeEffort,
                                                              const std::optional<QString>& codexEffort,
                                                              const std::optional<QString>& claudeModel,
                                                              const std::optional<QString>& codexModel)
{
    std::map<QString, QString> environment;
    setWhenNotEmpty(environment, "SUPERVISOR_CLAUDE_EFFORT", claudeEffort);
    setWhenNotEmpty(environment, "SUPERVISOR_CODEX_EFFORT", codexEffort);
    setWhenNotEmpty(environment, "SUPERVISOR_CLAUDE_MODEL", claudeModel);
    setWhenNotEmpty(environment, "SUPERVISOR_CODEX_MODEL", codexModel);
    return environment;
}

std::map<QString, QString> RunEnvironment::of(const RunStrategy& strategy)
{
    // Values go to the engine exactly as they stand: a blank-only value is still a value.
    std::map<QString, QString> environment =
        modelEnvironment(strategy.claudeEffort, strategy.codexEffort, strategy.claudeModel, strategy.codexModel);
    // The four kinds of question the application answers for the engine itself.
    environment[QStringLiteral("SUPERVISOR_APP_ANSWERS")] = QStringLiteral("dirty mcp git heavy");
    setWhenNotEmpty(environment, "SUPERVISOR_REPORT_LANGUAGE", strategy.reportLanguage);
    setWhenNotEmpty(environment, "SUPERVISOR_WORK_BRANCH", strategy.workBranch);
    setWhenNotEmpty(environment, "SUPERVISOR_REPORT_WRITER", strategy.reportWriter);
    // The run's worker is the worker step of this pipeline, which the engine reads.
    if (!strategy.pipeline.isEmpty())
        environment[QStringLiteral("SUPERVISOR_PIPELINE")] = sanitizedPipelineID(strategy.pipeline);
    return environment;
}

} // namespace orvane
