#include "phonelink/LimitsDTO.h"

#include "model/common/UiText.h"
#include "model/snapshot/CapacitySnapshot.h"
#include "model/snapshot/LimitPace.h"
#include "persistence/TimeWords.h"
#include "phone/LinkFields.h"

#include <algorithm>

namespace orvane {

namespace {

std::optional<LimitWindowDTO> limitsWindow(const QString& label, const UsageWindow& window, double minutes,
                                           const QDateTime& now, const TimeWords& words)
{
    // No figure without a reset time, or a window that has reset already, is not shown.
    const auto used = window.currentPercent(now);
    if (!used)
        return std::nullopt;
    LimitWindowDTO out;
    out.label = label;
    out.used = *used;
    // A share worked out from token counts says so, as the desktop's limits do.
    out.usedLabel = window.estimated ? uiText("≈ %lld%% used", {QString::number(*used)})
                                     : uiText("%lld%% used", {QString::number(*used)});
    out.pressure = LimitsDTO::pressureOf(*used);
    if (window.resetsAt)
        out.resets = TimeWords::timeUntil(window.resetsAt, now, words.locale());
    if (const auto pace = LimitPace::forWindow(window, minutes, now)) {
        out.elapsed = pace->elapsed;
        out.pace = pace->words();
        out.paceKey = pace->key;
    }
    return out;
}

} // namespace

QString LimitsDTO::pressureOf(std::optional<qint64> used)
{
    if (!used || *used < 75)
        return QStringLiteral("comfortable");
    return *used < 90 ? QStringLiteral("tight") : QStringLiteral("nearlyOut");
}

EngineLimitsDTO LimitsDTO::engine(const QString& name, const UsageSnapshot& usage, const QDateTime& now,
                                  const TimeWords& words)
{
    EngineLimitsDTO out;
    out.name = name;
    if (auto w = limitsWindow(uiText("Session"), usage.fiveHour, kFiveHourWindowMinutes, now, words))
        out.windows.append(std::move(*w));
    if (usage.sevenDay) {
        if (auto w = limitsWindow(uiText("Weekly"), *usage.sevenDay, kSevenDayWindowMinutes, now, words))
            out.windows.append(std::move(*w));
    }
    for (const LimitWindowDTO& w : out.windows)
        out.used = std::max(out.used.value_or(0), w.used);
    out.pressure = pressureOf(out.used);
    if (out.windows.isEmpty())
        out.note = uiText("Not known yet — it fills in when something runs");
    out.stale = !usage.updatedAt || usage.updatedAt->secsTo(now) > kStaleSeconds;
    if (out.stale && usage.updatedAt)
        out.readAgo = words.relative(*usage.updatedAt, now);
    return out;
}

std::optional<LimitsDTO> LimitsDTO::of(const CapacitySnapshot& capacity, const QDateTime& now, const TimeWords& words)
{
    LimitsDTO out{uiText("Limits"), {}};
    if (capacity.claude.present)
        out.engines.append(engine(QStringLiteral("Claude"), capacity.claude, now, words));
    if (capacity.codex.present)
        out.engines.append(engine(QStringLiteral("Codex"), capacity.codex, now, words));
    if (out.engines.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<LimitWindowDTO> LimitWindowDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    LimitWindowDTO w;
    w.label = f.text("label");
    w.used = f.integer("used");
    w.usedLabel = f.text("usedLabel");
    w.pressure = f.text("pressure");
    w.resets = f.optionalText("resets");
    w.elapsed = f.optionalInteger("elapsed");
    w.pace = f.optionalText("pace");
    w.paceKey = f.optionalText("paceKey");
    if (!f.ok())
        return std::nullopt;
    return w;
}

QJsonObject LimitWindowDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("label"), label},
                  {QStringLiteral("used"), used},
                  {QStringLiteral("usedLabel"), usedLabel},
                  {QStringLiteral("pressure"), pressure}};
    LinkFields::put(o, "resets", resets);
    LinkFields::put(o, "elapsed", elapsed);
    LinkFields::put(o, "pace", pace);
    LinkFields::put(o, "paceKey", paceKey);
    return o;
}

std::optional<EngineLimitsDTO> EngineLimitsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    EngineLimitsDTO e;
    e.name = f.text("name");
    e.used = f.optionalInteger("used");
    e.pressure = f.text("pressure");
    e.windows = f.records<LimitWindowDTO>("windows");
    e.note = f.optionalText("note");
    e.stale = f.flag("stale");
    e.readAgo = f.optionalText("readAgo");
    if (!f.ok())
        return std::nullopt;
    return e;
}

QJsonObject EngineLimitsDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("pressure"), pressure},
                  {QStringLiteral("windows"), LinkFields::arrayOf(windows)},
                  {QStringLiteral("stale"), stale}};
    LinkFields::put(o, "used", used);
    LinkFields::put(o, "note", note);
    LinkFields::put(o, "readAgo", readAgo);
    return o;
}

std::optional<LimitsDTO> LimitsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    LimitsDTO l{f.text("title"), f.records<EngineLimitsDTO>("engines")};
    if (!f.ok())
        return std::nullopt;
    return l;
}

QJsonObject LimitsDTO::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("engines"), LinkFields::arrayOf(engines)}};
}

} // namespace orvane
