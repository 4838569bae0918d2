#include "model/run/RunChoices.h"

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<RunChoices, json::DecodeError> RunChoices::fromJson(const QJsonValue& value)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    RunChoices c;
    c.claudeModel = r.lenient<ClaudeModelChoice>(key("claudeModel"), ClaudeModelChoice::automatic());
    c.claudeEffort = r.lenient<ClaudeEffortChoice>(key("claudeEffort"), ClaudeEffortChoice::Auto);
    if (auto model = r.lenientOptional<QString>(key("codexModel"))) {
        // An empty name is the stored "no model"; any other that is not clean is kept
        // for writing back but never used.
        if (auto clean = checkedModelName(*model))
            c.codexModel = *clean;
        else if (!model->trimmed().isEmpty())
            r.keepUnreadable(key("codexModel"), QString());
    }
    c.codexEffort = r.lenient<CodexEffortChoice>(key("codexEffort"), CodexEffortChoice::Auto);
    c.unread = r.unread();
    return c;
}

QJsonObject RunChoices::toJson() const
{
    return unread.restore(json::ObjectWriter()
        .set(key("claudeModel"), claudeModel)
        .set(key("claudeEffort"), claudeEffort)
        .set(key("codexModel"), codexModel)
        .set(key("codexEffort"), codexEffort));
}

} // namespace orvane
