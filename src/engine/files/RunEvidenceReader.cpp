/*
 * Finds the evidence.json that speaks for a project and turns it into a decoded result, or none
 * when a step fails. The two instance methods go through SupervisorPaths to get the run folder,
 * pick one file under its "evidence" folder, decode it and drop it when it names another project;
 * runEvidence then adds the date, the live state and the folders its checks may lie in. The static
 * methods need no run: evidenceInFolders walks the "elsewhere" entries of each folder through
 * evidenceElsewhere and elsewhereCheck and keeps the newest. The state folder held in m_paths is
 * the only state, and it is not changed after construction.
 */
#include "engine/files/RunEvidenceReader.h"

#include "base/FilePaths.h"
#include "engine/files/DatedEvidence.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceDeliveryReader.h"
#include "engine/files/InstanceNames.h"
#include "model/work/Evidence.h"
#include "persistence/CanonicalPaths.h"

#include <QFileInfo>

namespace orvane {

namespace {

// An empty text counts as absent, so an empty run id or key takes the same branch as one that was
// not passed.
std::optional<QString> given(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<Evidence> decodeFile(const QString& file)
{
    const auto bytes = enginefiles::readBytes(file);
    if (!bytes)
        return std::nullopt;
    return Evidence::decode(*bytes);
}

// An evidence with no project recorded belongs to whichever project asks.
bool belongsTo(const Evidence& evidence, const QString& projectPath)
{
    // Both sides are made canonical, so a project opened through a link still matches the folder
    // the evidence recorded.
    return evidence.projectDir.isEmpty()
        || CanonicalPaths::canonicalPath(evidence.projectDir) == CanonicalPaths::canonicalPath(projectPath);
}

// "evidence/<key>/evidence.json" of a run folder, links resolved, when it stays inside the
// state folder: an agent may have put a link there that leads elsewhere. A key comes from a
// chat's binding or an engine file: it names one folder, never a path.
std::optional<QString> keyedEvidenceFile(const QString& runFolder, const QString& key, const QString& stateDir)
{
    if (!SupervisorPaths::isPlainComponent(key))
        return std::nullopt;
    return enginefiles::canonicalInside(runFolder + QStringLiteral("/evidence/") + key + QStringLiteral("/evidence.json"),
                                        stateDir);
}

} // namespace

RunEvidenceReader::RunEvidenceReader(SupervisorPaths paths)
    : m_paths(std::move(paths))
{
}

std::optional<std::pair<QString, QDateTime>> RunEvidenceReader::datedFile(const QString& file)
{
    const auto at = enginefiles::modificationDate(file);
    if (!at)
        return std::nullopt;
    return std::pair{file, *at};
}

std::optional<Evidence> RunEvidenceReader::chatEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                                       const std::optional<QString>& key) const
{
    const auto runFolder = m_paths.runFolder(given(runID), projectPath);
    if (!runFolder)
        return std::nullopt;
    std::optional<Evidence> evidence;
    // A key that was given settles the matter: when it leads to no file the answer is none, and
    // the newest evidence of the run is not put in its place.
    if (const auto k = given(key)) {
        const auto file = keyedEvidenceFile(*runFolder, *k, m_paths.stateDir);
        if (!file)
            return std::nullopt;
        evidence = decodeFile(*file);
    } else {
        evidence = EvidenceReader(m_paths.stateDir).latestEvidence(*runFolder);
    }
    if (!evidence || !belongsTo(*evidence, projectPath))
        return std::nullopt;
    return evidence;
}

std::optional<DatedEvidence> RunEvidenceReader::runEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                                           const std::optional<QString>& key) const
{
    // Normalised once, because the same value picks the run folder here and the branch for the
    // live state further down.
    const std::optional<QString> run = given(runID);
    const auto runFolder = m_paths.runFolder(run, projectPath);
    if (!runFolder)
        return std::nullopt;

    std::optional<QString> file;
    if (const auto k = given(key)) {
        file = keyedEvidenceFile(*runFolder, *k, m_paths.stateDir); // no fallback to other evidence of the run
    } else {
        const QString folder = *runFolder + QStringLiteral("/evidence");
        std::optional<std::pair<QString, QDateTime>> newest;
        for (const QString& name : InstanceDeliveryReader::listNames(folder)) {
            // Listed names pass the same test as a key, so an entry that is no plain name or leads
            // out of the state folder is passed over, as is one whose date cannot be read.
            const auto inside = keyedEvidenceFile(*runFolder, name, m_paths.stateDir);
            const auto dated = inside ? datedFile(*inside) : std::nullopt;
            // The strict comparison keeps the first listed of two files with the same time.
            if (dated && (!newest || dated->second > newest->second))
                newest = dated;
        }
        // The choice rests on the date alone. Decoding and the project test come after it, so when
        // the newest file fails either, the result is none and no older file is tried.
        if (newest)
            file = newest->first;
    }
    if (!file)
        return std::nullopt;
    const auto evidence = decodeFile(*file);
    if (!evidence || !belongsTo(*evidence, projectPath))
        return std::nullopt;
    // The keyed branch has not read a date yet, so it is read here for both branches.
    const auto at = enginefiles::modificationDate(*file);
    if (!at)
        return std::nullopt;

    const auto instanceFolder = m_paths.inside(QStringLiteral("instances/") + InstanceNames::instanceName(projectPath));
    const bool instanceExists = instanceFolder && QFileInfo(*instanceFolder).isDir();
    const std::optional<QString> instanceRun =
        instanceFolder ? enginefiles::readTrimmedText(*instanceFolder + QStringLiteral("/run-id")) : std::nullopt;
    const auto runsEntry = [&](const QString& id) { return m_paths.stateDir + QStringLiteral("/runs/") + id; };

    // The last three values start as no run, not live and no check folders; the branches below
    // fill them.
    DatedEvidence dated{*evidence, *at, *runFolder, std::nullopt, false, {}};
    // With an id, the run is live only while the project's instance records that same id. For run
    // "r7" and a recorded "r7" the roots are the instance folder, then "runs/r7"; with "r8"
    // recorded only "runs/r7" is listed.
    if (run) {
        dated.runID = run;
        dated.runIsLive = instanceRun && *instanceRun == *run;
        if (dated.runIsLive && instanceFolder)
            dated.checkRoots.append(*instanceFolder);
        // The id can go into a path as it is: runFolder has already returned none for an id that
        // is not one plain name.
        dated.checkRoots.append(runsEntry(*run));
    } else {
        // Without an id the run folder was the instance's own, so the recorded id is reported, and
        // an existing instance folder counts as live even when it has no "run-id".
        dated.runID = instanceRun;
        if (instanceExists) {
            dated.runIsLive = true;
            dated.checkRoots.append(*instanceFolder);
            // Only an id that is one plain name becomes a folder.
            if (instanceRun && SupervisorPaths::isPlainComponent(*instanceRun))
                dated.checkRoots.append(runsEntry(*instanceRun));
        }
    }
    return dated;
}

std::optional<DatedEvidence> RunEvidenceReader::elsewhereCheck(const QString& entry, const QString& canonicalProject,
                                                              const QString& searched)
{
    const QString checkFolder = entry + QStringLiteral("/evidence/check");
    const QString file = checkFolder + QStringLiteral("/evidence.json");
    auto evidence = decodeFile(file);
    // No exception for an empty project here: a check elsewhere must name its project.
    if (!evidence || evidence->projectDir.isEmpty()
        || CanonicalPaths::canonicalPath(evidence->projectDir) != canonicalProject)
        return std::nullopt;
    const auto at = enginefiles::modificationDate(file);
    if (!at)
        return std::nullopt;
    // Recorded artifact paths that still exist are kept. For a missing "/tmp/a/shot.png" the file
    // "shot.png" beside the evidence is taken instead; when there is none, the recorded path
    // stays.
    for (EvidenceCriterion& criterion : evidence->criteria) {
        if (criterion.artifact.isEmpty() || QFileInfo::exists(criterion.artifact))
            continue;
        const QString name = FilePaths::lastComponent(criterion.artifact);
        // The check's artifacts travel with it: a file of the same name beside the evidence.
        if (!name.isEmpty() && name != QLatin1StringView(".") && name != QLatin1StringView("..")) {
            // Only the last component is joined on, and "." and ".." are refused above, so the new
            // path stays directly in the check folder.
            const QString moved = checkFolder + u'/' + name;
            if (QFileInfo(moved).isFile())
                criterion.artifact = moved;
        }
    }
    return DatedEvidence{std::move(*evidence), *at, searched, std::nullopt, false, {}};
}

std::vector<DatedEvidence> RunEvidenceReader::evidenceElsewhere(const QString& folder, const QString& canonicalProject)
{
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    std::vector<DatedEvidence> found;
    // Results come in listing order, not by date; evidenceInFolders does the comparing.
    for (const QString& name : InstanceDeliveryReader::listNames(elsewhere)) {
        if (auto check = elsewhereCheck(elsewhere + u'/' + name, canonicalProject, folder))
            found.push_back(std::move(*check));
    }
    return found;
}

std::optional<DatedEvidence> RunEvidenceReader::evidenceInFolders(const QStringList& folders, const QString& projectPath)
{
    // Made canonical once for all folders: elsewhereCheck compares with this text as it stands, so
    // a caller that passes a path in another form gets no match.
    const QString canonicalProject = CanonicalPaths::canonicalPath(projectPath);
    std::optional<DatedEvidence> newest;
    for (const QString& folder : folders) {
        // The returned vector lives until the loop ends, so its elements may be moved from. On
        // equal dates the check found first stays.
        for (DatedEvidence& check : evidenceElsewhere(folder, canonicalProject)) {
            if (!newest || check.at > newest->at)
                newest = std::move(check);
        }
    }
    return newest;
}

} // namespace orvane
