#include "pipelines/library/NamingRequest.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"

namespace orvane {

QString NamingRequest::id() const
{
    if (kind == Kind::Duplicate && source)
        return QStringLiteral("dup:") + source->id;
    return QStringLiteral("new");
}

namespace namesheet {

QString initialName(const NamingRequest& request, bool ukrainian)
{
    if (request.kind != NamingRequest::Kind::Duplicate || !request.source)
        return {};
    return pipelinelayout::displayName(*request.source, ukrainian) + uiText(" — copy");
}

bool canSubmit(const QString& name)
{
    for (const QChar c : name) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    }
    return false;
}

std::optional<Submission> submission(const NamingRequest& request, const QString& name, const QString& wish)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return Submission{trimmed, request.asksWish() ? wish.trimmed() : QString()};
}

} // namespace namesheet

} // namespace orvane
