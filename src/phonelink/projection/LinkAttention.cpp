#include "phonelink/projection/LinkAttention.h"

#include "model/common/UiText.h"
#include "readiness/PreflightCheck.h"

namespace orvane {

namespace {

ActionDTO attentionMacAction(const char* label)
{
    ActionDTO a;
    a.id = QStringLiteral("mac");
    a.label = uiText(label);
    a.style = QStringLiteral("secondary");
    a.kind = QStringLiteral("mac");
    return a;
}

ActionDTO attentionInvoke(const PreflightCheck& check, const char* label)
{
    ActionDTO a;
    a.id = QStringLiteral("readiness:") + check.id;
    a.label = uiText(label);
    a.style = QStringLiteral("primary");
    a.kind = QStringLiteral("invoke");
    return a;
}

} // namespace

QList<AttentionDTO> LinkAttention::ofChat(QList<AttentionDTO> asks, std::optional<AttentionDTO> question,
                                          const QList<Finding>& fallbacks)
{
    QList<AttentionDTO> out = std::move(asks);
    if (question)
        out.append(std::move(*question));
    if (!out.isEmpty())
        return out;
    for (const Finding& find : fallbacks) {
        if (auto item = find()) {
            out.append(std::move(*item));
            break;
        }
    }
    return out;
}

bool LinkAttention::decisionsWait(const std::optional<QString>& lastSentRevision, const QString& setRevision)
{
    return !lastSentRevision || *lastSentRevision != setRevision;
}

std::optional<ActionDTO> LinkAttention::readinessAction(const PreflightCheck& check)
{
    using K = PreflightFix::Kind;
    if (!check.fix) {
        if (check.settingsURL)
            return attentionMacAction("Allow it in System Settings on your Mac");
        return std::nullopt;
    }
    switch (check.fix->kind) {
    case K::TrustFolders: return attentionInvoke(check, "Trust the folders");
    case K::FinishClaudeSetup: return attentionInvoke(check, "Finish setup");
    case K::InstallEngine: return attentionInvoke(check, "Install the engine");
    case K::SignIn: return attentionMacAction("Sign in on your Mac");
    case K::UpdateCodex: return attentionMacAction("Update Codex on your Mac");
    case K::InstallPackages:
    case K::InstallAgent:
    case K::RevealInFiles:
    case K::InstallCommandLineTools: return attentionMacAction("Finish this on your Mac");
    case K::AskForScreenRecording: return attentionMacAction("Allow it in System Settings on your Mac");
    }
    return std::nullopt;
}

QList<ReadinessDTO> LinkAttention::readiness(const QList<PreflightCheck>& checks, LinkProjection& into,
                                             QPointer<QObject> owner, const Fixes& fixes)
{
    QList<ReadinessDTO> out;
    for (const PreflightCheck& check : checks) {
        QList<ActionDTO> actions;
        if (ReadinessDTO::stateOf(check) != QLatin1StringView("ready")) {
            if (const std::optional<ActionDTO> action = readinessAction(check)) {
                actions.append(*action);
                if (action->kind == QLatin1StringView("invoke")) {
                    using Run = std::function<void(QObject&, const std::optional<QJsonValue>&, LinkProjection::Answer)>;
                    Run run;
                    switch (check.fix->kind) {
                    case PreflightFix::Kind::TrustFolders:
                        run = [folders = check.fix->items, trust = fixes.trustFolders](QObject&, const auto&, auto answer) {
                            if (trust)
                                trust(folders);
                            answer(std::nullopt);
                        };
                        break;
                    case PreflightFix::Kind::FinishClaudeSetup:
                        run = [finish = fixes.finishSetup](QObject&, const auto&, auto answer) {
                            if (finish)
                                finish();
                            answer(std::nullopt);
                        };
                        break;
                    default:
                        run = [install = fixes.installEngine](QObject&, const auto&, LinkProjection::Answer answer) {
                            if (!install) {
                                answer(LinkProjection::stale());
                                return;
                            }
                            install([answer = std::move(answer)](bool installed) {
                                if (installed)
                                    answer(std::nullopt);
                                else
                                    answer(LinkError{QStringLiteral("failed"),
                                                     uiText("The engine did not install. Open Orvane on your Mac to "
                                                            "see why.")});
                            });
                        };
                        break;
                    }
                    into.offer(*action, LinkProjection::phoneAction<QObject>(owner, std::move(run)));
                }
            }
        }
        out.append(ReadinessDTO::of(check, actions));
    }
    return out;
}

QList<AttentionDTO> LinkAttention::readinessProblems(const QList<ReadinessDTO>& readiness, qint64 atMs)
{
    QList<AttentionDTO> out;
    for (const ReadinessDTO& check : readiness) {
        if (auto item = AttentionDTO::ofReadiness(check, atMs))
            out.append(std::move(*item));
    }
    return out;
}

} // namespace orvane
