/*
 * Works out the efforts, models, branch, language and pipeline of a run by copying a strategy and
 * changing the copy. forTask gives a base from the task alone, the with-methods fill in single
 * fields, and make lays the settings over the result. make comes last because an effort set to
 * auto falls back to what the strategy already holds. Model and branch names are checked on the
 * way, since they reach command lines or git; a refused name becomes empty text and the strategy
 * is still returned.
 */
#include "model/run/RunStrategy.h"

#include "model/common/Log.h"
#include "model/pipeline/PipelineChoice.h"

namespace orvane {

RunStrategy RunStrategy::forTask(const BacklogTask& task, Isolated isolated)
{
    const bool light = task.type == TaskType::Research || task.runMode == RunMode::Audit;
    const auto steps = task.planSteps.size();
    RunStrategy s;
    // Plan size decides the Claude effort first, and the kind of work counts just below two steps.
    // The Codex effort looks at the kind alone. An audit with three steps gets xhigh for Claude
    // and medium for Codex.
    if (steps >= 5)
        s.claudeEffort = QStringLiteral("ultracode");
    else if (steps >= 2)
        s.claudeEffort = QStringLiteral("xhigh");
    else
        s.claudeEffort = light ? QStringLiteral("medium") : QStringLiteral("high");
    s.codexEffort = light ? QStringLiteral("medium") : QStringLiteral("high");
    s.isolated = isolated == Isolated::Yes;
    return s;
}

RunStrategy RunStrategy::withReportLanguage(const QString& language) const
{
    RunStrategy s = *this;
    if (!language.isEmpty())
        s.reportLanguage = language;
    return s;
}

RunStrategy RunStrategy::withReportWriter(const QString& writer) const
{
    RunStrategy s = *this;
    if (!writer.isEmpty())
        s.reportWriter = writer;
    return s;
}

RunStrategy RunStrategy::withWorkBranch(const std::optional<QString>& requestedBranch) const
{
    RunStrategy s = *this;
    // Cleared first so that neither a missing nor a refused request leaves an older branch in the
    // copy.
    s.workBranch.clear();
    if (!requestedBranch)
        return s;
    // The name is user or foreman text and reaches git inside the engine.
    if (const auto checked = checkedBranchName(*requestedBranch))
        s.workBranch = *checked;
    else
        qCWarning(lcDispatch) << "requested branch is not a usable branch name; the engine names the branch";
    return s;
}

RunStrategy RunStrategy::make(const AppSettings& settings, const ClaudeModelCatalog& catalog,
                              const QString& activeLanguageCode) const
{
    RunStrategy s = *this;
    // The bare claudeEffort is this strategy's own value, so auto keeps what an earlier step such
    // as forTask chose.
    const QString wantedClaudeEffort =
        settings.claudeEffort == ClaudeEffortChoice::Auto ? claudeEffort : engineValue(settings.claudeEffort);
    s.codexEffort = settings.codexEffort == CodexEffortChoice::Auto ? codexEffort : engineValue(settings.codexEffort);
    // Model ids reach the engine's command lines: only a clean name passes.
    s.claudeModel = settings.claudeModel.isAutomatic()
        ? QString()
        : checkedModelName(settings.claudeModel.rawValue).value_or(QString());
    // Unlike the Claude id, which is dropped when it fails its check, a Codex name is filtered and
    // what remains is used.
    s.codexModel = sanitizeModelName(settings.codexModel);
    // Clamped after the choice, so an effort derived from the plan is held to the model's limits
    // just like one the user picked.
    s.claudeEffort = catalog.clampEffort(wantedClaudeEffort, settings.claudeModel.rawValue);
    s.reportLanguage = settings.reportLanguageName(activeLanguageCode);
    s.pipeline = pipelinechoice::pipelineIDForChat(std::nullopt, settings);
    return s;
}

RunStrategy RunStrategy::forLaunch(const BacklogTask& task, Isolated isolated, const AppSettings& settings,
                                   const ClaudeModelCatalog& catalog, const QString& activeLanguageCode)
{
    return forTask(task, isolated)
        .withReportLanguage(settings.reportLanguageName(activeLanguageCode))
        .withWorkBranch(task.requestedBranch)
        .withReportWriter(settings.reportWriter == ReportWriter::Claude ? QStringLiteral("claude") : QStringLiteral("codex"))
        .make(settings, catalog, activeLanguageCode);
}

QString RunStrategy::sanitizeModelName(const QString& name)
{
    QString out;
    // Filtering comes before the test for "-", so a dropped character cannot hide one: "/-m" is
    // cut to "-m" and gives empty text, while "my model/2" gives "mymodel2".
    for (const QChar c : name.trimmed()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'_'
            || u == u'-')
            out.append(c);
    }
    // A leading "-" would read as an option on the command line it is handed to.
    if (out.startsWith(u'-'))
        return {};
    return out;
}

std::optional<QString> RunStrategy::checkedBranchName(QStringView name)
{
    const QString branch = name.trimmed().toString();
    if (branch.isEmpty() || branch.startsWith(u'-') || branch == QLatin1StringView("HEAD") || branch == QLatin1StringView("@"))
        return std::nullopt;
    if (branch.startsWith(u'/') || branch.endsWith(u'/') || branch.endsWith(u'.'))
        return std::nullopt;
    // Git reads ".." as a range and "@{" as a reflog entry, and "//" would leave an empty part in
    // the ref.
    if (branch.contains(QLatin1StringView("..")) || branch.contains(QLatin1StringView("//"))
        || branch.contains(QLatin1StringView("@{")))
        return std::nullopt;
    for (const QChar c : branch) {
        const char16_t u = c.unicode();
        if (c.isSpace() || c.category() == QChar::Other_Control || u == 0x7f || u == u'~' || u == u'^' || u == u':' || u == u'?' || u == u'*'
            || u == u'[' || u == u'\\')
            return std::nullopt;
    }
    // These two rules apply to each part between slashes, not just to the whole name: "fix/.tmp"
    // and "a.lock/b" are refused, "fix/v1.2" passes.
    for (const QStringView part : QStringView(branch).split(u'/')) {
        if (part.startsWith(u'.') || part.endsWith(QLatin1StringView(".lock")))
            return std::nullopt;
    }
    return branch;
}

} // namespace orvane
