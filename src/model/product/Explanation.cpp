#include "model/product/Explanation.h"

#include <tuple>

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<Explanation, json::DecodeError> Explanation::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    Explanation e;
    // The text is what was explained and `at` decides which explanations the store keeps:
    // an element without them is not an explanation, and a made-up moment would make it
    // the newest.
    e.text = r.required<QString>(key("text"));
    e.at = r.required<QDateTime>(key("at"));
    if (!r.ok())
        return std::unexpected(r.error());
    e.profile = r.lenient<QString>(key("profile"));
    e.languageName = r.lenient<QString>(key("languageName"), QStringLiteral("English"));
    e.fingerprint = r.lenient<QString>(key("fingerprint"));
    e.unread = r.unread();
    return e;
}

bool Explanation::operator==(const Explanation& other) const
{
    return std::tie(text, profile, languageName, fingerprint, at)
        == std::tie(other.text, other.profile, other.languageName, other.fingerprint, other.at);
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
