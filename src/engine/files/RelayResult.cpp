#include "engine/files/RelayResult.h"

#include "base/Blanks.h"
#include "engine/files/EngineOutput.h"

#include <QStringList>

namespace orvane {

namespace {

struct TierMarker {
    const char* marker;
    RelayTier tier;
    int exitCode;
    bool confirmed;
    bool uncertain;
};

// In the order they are looked for; the first marker found decides alone. Live and resumed
// appear twice: exit status 0 confirms, 2 hands over without knowing.
constexpr std::array<TierMarker, 8> kMarkers{{
    {"TIER=live", RelayTier::Live, 0, true, false},
    {"TIER=live", RelayTier::Live, 2, false, true},
    {"TIER=resumed", RelayTier::Resumed, 0, true, false},
    {"TIER=resumed", RelayTier::Resumed, 2, false, true},
    {"TIER=preparing", RelayTier::Preparing, 5, false, false},
    {"TIER=queued", RelayTier::Queued, 2, false, false},
    {"TIER=conflict", RelayTier::Conflict, 4, false, false},
    {"TIER=none", RelayTier::None, 3, false, false},
}};

QString shownLine(const QString& output)
{
    const QStringList pieces = output.split(u'\n', Qt::SkipEmptyParts);
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (Blanks::trimmed(*it).isEmpty() || it->startsWith(QLatin1StringView("TIER=")))
            continue;
        return *it;
    }
    return output;
}

} // namespace

RelayResult RelayResult::parse(const QString& output, int exitCode, bool launched, const CommandEnd& endedBy)
{
    RelayResult result;
    bool markerFound = false;
    for (qsizetype i = 0; i < qsizetype(kMarkers.size()) && !markerFound;) {
        const QLatin1StringView marker(kMarkers[i].marker);
        if (!output.contains(marker)) {
            ++i;
            continue;
        }
        markerFound = true;
        // Every row of this marker; the tier needs one of their exit statuses.
        for (; i < qsizetype(kMarkers.size()) && QLatin1StringView(kMarkers[i].marker) == marker; ++i) {
            if (kMarkers[i].exitCode == exitCode) {
                result.tier = kMarkers[i].tier;
                result.confirmed = kMarkers[i].confirmed;
                result.uncertain = kMarkers[i].uncertain;
            }
        }
    }

    result.message = shownLine(output);
    result.needsSignIn = EngineOutput::outputHasLine(output, QStringLiteral("handshake-blocked=login"));
    result.conversationGone = EngineOutput::outputHasLine(output, QStringLiteral("resume-refused=transcript"));
    result.missingTool = EngineOutput::missingToolMarker(output);
    result.pipelineRefused = EngineOutput::pipelineRefusalMarker(output);

    if (result.tier == RelayTier::Error) {
        if (!launched || endedBy.isNeverStarted())
            result.undelivered = true;
        else if (endedBy.isWentQuiet() || endedBy.isHitCeiling())
            result.undelivered = false; // it may have delivered before it was stopped
        else
            // A run that ended on its own without naming any tier and failed did not deliver:
            // the engine refused or broke before handing the message over (a bash error, a
            // missing command), whether or not it printed its cross-marked refusal line.
            // The engine deduplicates by message id, so a resend cannot double it.
            result.undelivered = !markerFound && exitCode != 0;
    }
    return result;
}

RelayResult RelayResult::parse(const CommandResult& run)
{
    return parse(run.combinedOutput(), run.exitCode, run.launched, run.endedBy);
}

} // namespace orvane
