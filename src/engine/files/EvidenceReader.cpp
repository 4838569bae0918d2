/*
 * Reads evidence, review findings and run findings from below the engine's state folder. The
 * evidence methods list the subfolders of "evidence" and let newest choose by modification time,
 * while the findings methods build a path from an id that must first pass as a plain path
 * component. Failures give an empty optional or an empty list.
 */
#include "engine/files/EvidenceReader.h"

#include "engine/files/EngineFiles.h"
#include "engine/files/SupervisorPaths.h"
#include "engine/files/InstanceDeliveryReader.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace orvane {

namespace {

// Among the candidates in listing order, the first with the strictly latest time; a time that
// cannot be read counts as the most distant past.
template <class Candidate, class TimeOf>
std::optional<Candidate> newest(const std::vector<Candidate>& candidates, TimeOf timeOf)
{
    std::optional<Candidate> best;
    std::optional<QDateTime> bestTime;
    for (const Candidate& c : candidates) {
        const std::optional<QDateTime> t = timeOf(c);
        // The first candidate is taken even without a time, so a non-empty list always yields one.
        // After that only a strictly later time replaces it: with the times none, 10:00 and 10:00,
        // the second candidate wins.
        if (!best) {
            best = c;
            bestTime = t;
        } else if (t && (!bestTime || *t > *bestTime)) {
            best = c;
            bestTime = t;
        }
    }
    return best;
}

bool isHeaderLine(const QString& line)
{
    // Only blanks and tabs are trimmed here, as the engine writes them.
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    // Letter case does not matter, so "Verdict: pass" is a header too. A blank line also counts,
    // which lets the caller skip gaps between headers.
    const QString upper = line.mid(start, end - start).toUpper();
    return upper.isEmpty() || upper.startsWith(QLatin1StringView("STATE:")) || upper.startsWith(QLatin1StringView("VERDICT:"));
}

} // namespace

EvidenceReader::EvidenceReader(QString stateDir)
    : m_stateDir(std::move(stateDir))
{
}

std::optional<Evidence> EvidenceReader::latestEvidence(const QString& folder) const
{
    const QString evidence = folder + QStringLiteral("/evidence");
    std::vector<QString> files;
    for (const QString& name : InstanceDeliveryReader::listNames(evidence)) {
        // An evidence folder linked out of the state folder is not the engine's record.
        if (auto file = enginefiles::canonicalInside(evidence + u'/' + name + QStringLiteral("/evidence.json"), m_stateDir))
            files.push_back(std::move(*file));
    }
    // The list holds canonical paths, and these are what is dated and then read. Only the newest
    // file is tried: if it cannot be read or decoded, no older one takes its place.
    const auto chosen = newest(files, [](const QString& file) { return enginefiles::modificationDate(file); });
    if (!chosen)
        return std::nullopt;
    const auto bytes = enginefiles::readBytes(*chosen);
    if (!bytes)
        return std::nullopt;
    return Evidence::decode(*bytes);
}

std::optional<QString> EvidenceReader::latestEvidenceFolder(const QString& folder)
{
    const QString evidence = folder + QStringLiteral("/evidence");
    std::vector<QString> names;
    for (const QString& name : InstanceDeliveryReader::listNames(evidence)) {
        const QFileInfo info(evidence + u'/' + name);
        // isDir follows links, hence the separate link test. These folders are ranked by their own
        // modification time, not by that of evidence.json as in latestEvidence, so the two methods
        // can settle on different folders.
        if (info.isDir() && !info.isSymLink())
            names.push_back(name);
    }
    return newest(names, [&](const QString& name) { return enginefiles::modificationDate(evidence + u'/' + name); });
}

std::optional<QString> EvidenceReader::reviewFindings(const QString& slug) const
{
    if (!SupervisorPaths::isPlainComponent(slug))
        return std::nullopt;
    const auto object =
        enginefiles::readObject(m_stateDir + QStringLiteral("/instances/") + slug + QStringLiteral("/reports/review.json"));
    if (!object)
        return std::nullopt;
    const QJsonValue findings = object->value(QStringLiteral("findings"));
    if (!findings.isString())
        return std::nullopt;
    // "\r\n" stands first in the pattern so that the pair counts as one break and leaves no empty
    // line between its halves.
    static const QRegularExpression newline(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    const QStringList lines = findings.toString().split(newline);
    qsizetype first = 0;
    // Only the leading headers go: "STATE: done", "VERDICT: fail", a blank line and "Missing test"
    // leave "Missing test". A "STATE:" line further down is part of the findings and stays.
    while (first < lines.size() && isHeaderLine(lines.at(first)))
        ++first;
    const QString text = lines.mid(first).join(u'\n').trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::vector<Finding> EvidenceReader::runFindings(const QString& runID) const
{
    if (runID.isEmpty() || !SupervisorPaths::isPlainComponent(runID))
        return {};
    const QString file = m_stateDir + QStringLiteral("/runs/") + runID + QStringLiteral("/findings.jsonl");
    // A file that does not exist cannot be resolved, so a run without findings already ends here
    // with an empty list.
    if (!enginefiles::resolvesInside(file, m_stateDir))
        return {};
    const auto text = enginefiles::readUtf8(file);
    if (!text)
        return {};
    std::vector<Finding> findings;
    for (const QStringView line : QStringView(*text).split(u'\n', Qt::SkipEmptyParts)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        // A broken line, such as a last one only half written, costs just itself; the findings
        // around it are kept in file order.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        if (auto finding = Finding::fromJson(document.object()))
            findings.push_back(std::move(*finding));
    }
    return findings;
}

} // namespace orvane
