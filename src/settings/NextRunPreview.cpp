#include "settings/NextRunPreview.h"

#include "model/common/UiText.h"
#include "model/run/RunStrategy.h"

namespace orvane {

QString NextRunPreview::text(const AppSettings& settings, const ClaudeModelCatalog& claudeModels)
{
    RunStrategy base;
    base.claudeEffort = QStringLiteral("high");
    base.codexEffort = QStringLiteral("high");
    base.reportWriter = QStringLiteral("codex");
    // Only the efforts and the models are shown; the report language plays no part.
    const RunStrategy made = base.make(settings, claudeModels, QStringLiteral("en"));

    const bool withEffort = !made.claudeEffort.isEmpty() && made.claudeEffort != QLatin1StringView("none");
    QString claude = withEffort ? QStringLiteral("claude --effort ") + made.claudeEffort : QStringLiteral("claude");
    if (!made.claudeModel.isEmpty())
        claude += QStringLiteral(" --model ") + made.claudeModel;
    QString codex = QStringLiteral("codex -c model_reasoning_effort=") + made.codexEffort;
    if (!made.codexModel.isEmpty())
        codex += QStringLiteral(" -m ") + made.codexModel;
    if (settings.claudeEffort == ClaudeEffortChoice::Auto && withEffort)
        claude += QStringLiteral(" \u00B7 ") + uiText("(per task)");
    return claude + QLatin1Char('\n') + codex;
}

} // namespace orvane
