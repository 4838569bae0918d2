/*
 * Checks what a phone registers for pushes, in static functions that share no state. A malformed
 * token or key gives nothing as a whole, while unknown notice kinds are dropped singly, so one odd
 * kind does not spoil the rest.
 */
#include "phonelink/endpoint/LinkDeviceTokens.h"

#include <QByteArray>

namespace orvane {
namespace {

// Both bounds are inclusive. Lower-casing comes before the digit check, so tokens that differ only
// in case end up with one spelling.
std::optional<QString> lowerHexOfLength(const QString& text, qsizetype shortest, qsizetype longest)
{
    if (text.size() < shortest || text.size() > longest)
        return std::nullopt;
    QString lower = text.toLower();
    for (const QChar c : lower) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return lower;
}

} // namespace

std::optional<QString> LinkDeviceTokens::pushToken(const QString& text)
{
    return lowerHexOfLength(text, 64, 200);
}

std::optional<QString> LinkDeviceTokens::activityToken(const QString& text)
{
    return lowerHexOfLength(text, 64, 400);
}

QString LinkDeviceTokens::environment(const std::optional<QString>& text)
{
    // An absent optional compares unequal to any string, so it takes the production branch too.
    return text == QLatin1StringView("development") ? QStringLiteral("development") : QStringLiteral("production");
}

std::optional<QString> LinkDeviceTokens::seal(const QString& text)
{
    // 32 bytes are 44 characters; a longer text is not decoded at all.
    if (text.size() != 44)
        return std::nullopt;
    const QByteArray encoded = text.toLatin1();
    // 32 bytes are ten groups of three and two left over, which makes 43 letters and one "=". The
    // last letter carries two unused bits, so several spellings decode alike and only encoding
    // again tells them apart.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Only the one canonical spelling: no URL-safe letters, no stray padding bits.
    if (!decoded || decoded.decoded.size() != 32 || decoded.decoded.toBase64() != encoded)
        return std::nullopt;
    return text;
}

QStringList LinkDeviceTokens::pushKinds(const QStringList& kinds)
{
    QStringList kept;
    for (const QString& kind : kinds) {
        const bool known = kind == QLatin1StringView("attention") || kind == QLatin1StringView("finished")
                           || kind == QLatin1StringView("done");
        if (known && !kept.contains(kind))
            kept.append(kind);
    }
    return kept;
}

} // namespace orvane
