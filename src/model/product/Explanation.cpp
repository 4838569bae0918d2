#include "model/product/Explanation.h"

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<Explanation, json::DecodeError> Explanation::fromJson(const QJsonValue& value, const QDateTime& now)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    Explanation e;
    e.text = r.lenient<QString>(key("text"));
    e.profile = r.lenient<QString>(key("profile"));
    e.languageName = r.lenient<QString>(key("languageName"), QStringLiteral("English"));
    e.fingerprint = r.lenient<QString>(key("fingerprint"));
    e.at = r.lenient<QDateTime>(key("at"), now.isValid() ? now : QDateTime::currentDateTimeUtc());
    e.unread = r.unread();
    return e;
}

QJsonObject Explanation::toJson() const
{
    return unread.restore(json::ObjectWriter()
        .set(key("text"), text)
        .set(key("profile"), profile)
        .set(key("languageName"), languageName)
        .set(key("fingerprint"), fingerprint)
        .set(key("at"), at));
}

size_t qHash(const ExplainAnchor& anchor, size_t seed) noexcept
{
    return qHashMulti(seed, anchor.value.index(), anchor.id());
}

} // namespace orvane
