/*
 * Translates a check's stored text keys when they are shown and converts gates to and from their
 * words. Both conversions search one table, so a word and its gate cannot drift apart.
 */
#include "readiness/PreflightCheck.h"

#include "model/common/UiText.h"

#include <array>
#include <utility>

namespace orvane {

namespace {

// A new gate needs a row here and a larger array size; without the row, gateWord returns an empty
// string for it.
constexpr std::array<std::pair<PreflightCheck::Gate, const char*>, 5> kGateWords{{
    {PreflightCheck::Gate::AllWork, "allWork"},
    {PreflightCheck::Gate::PullRequests, "pullRequests"},
    {PreflightCheck::Gate::AppDriving, "appDriving"},
    {PreflightCheck::Gate::AffectedWork, "affectedWork"},
    {PreflightCheck::Gate::Convenience, "convenience"},
}};

} // namespace

QString translatedKey(const QString& key)
{
    if (key.isEmpty())
        return key;
    // Kept in a variable so that the bytes outlive the pointer uiText reads.
    const QByteArray utf8 = key.toUtf8();
    return uiText(utf8.constData());
}

QString PreflightCheck::title() const { return translatedKey(titleKey); }

QString PreflightCheck::detail() const { return translatedKey(detailKey); }

QString PreflightCheck::gateWord(Gate gate)
{
    for (const auto& [value, word] : kGateWords) {
        if (value == gate)
            return QString::fromLatin1(word);
    }
    return {};
}

std::optional<PreflightCheck::Gate> PreflightCheck::gateFromWord(const QString& word)
{
    // The match is exact, including case: "allwork" gives none.
    for (const auto& [value, text] : kGateWords) {
        if (word == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

} // namespace orvane
