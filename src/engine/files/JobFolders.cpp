#include "engine/files/JobFolders.h"

#include "base/BoundedFile.h"
#include "base/HeldFolder.h"
#include "model/common/Json.h"
#include "persistence/Persistence.h"
#include "persistence/WorkCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orvane {

namespace {

QString jobsFolder()
{
    return WorkCopies::root() + QStringLiteral("/jobs");
}

std::optional<QString> markerOf(const QString& folder)
{
    // Agents work in job folders: the marker is read bounded and without blocking.
    const auto bytes = BoundedFile::read(folder + QLatin1Char('/') + QLatin1String(JobFolders::kMarkerName), 64 * 1024);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes).trimmed();
}

bool writeMarker(const QString& folder, const QUuid& id)
{
    // Agents work in the folder: the marker replaces whatever is at its name.
    return !HeldFolder::writeFile(folder + QLatin1Char('/') + QLatin1String(JobFolders::kMarkerName),
                                  json::uuidText(id).toUtf8() + '\n', 0644)
                .has_value();
}

// rename(2), or a copy and a removal when the two folders are on different file systems;
// a copy that fails is removed again and the source stays.
bool moveFolder(const QString& from, const QString& to)
{
    if (QDir().rename(from, to))
        return true;
    const std::function<bool(const QString&, const QString&)> copy = [&](const QString& src, const QString& dst) {
        if (!QDir().mkdir(dst))
            return false;
        const QFileInfoList entries = QDir(src).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries) {
            const QString target = dst + QLatin1Char('/') + entry.fileName();
            if (entry.isSymLink()) {
                if (!QFile::link(entry.symLinkTarget(), target))
                    return false;
            } else if (entry.isDir()) {
                if (!copy(entry.filePath(), target))
                    return false;
            } else if (!entry.isFile()) {
                continue; // a pipe or a device is nothing to keep, and opening one could block
            } else if (!QFile::copy(entry.filePath(), target)) {
                return false;
            }
        }
        return true;
    };
    if (!copy(from, to)) {
        HeldFolder::removePath(to);
        return false;
    }
    HeldFolder::removePath(from);
    return true;
}

} // namespace

QString JobFolders::shortID(const QUuid& id)
{
    return json::uuidText(id).left(8).toLower();
}

std::optional<QString> JobFolders::jobFolder(const QUuid& id)
{
    const QString jobs = jobsFolder();
    QStringList names = QDir(jobs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    std::sort(names.begin(), names.end());
    const QString ending = QLatin1Char('-') + shortID(id);
    const QString full = json::uuidText(id);
    for (const QString& name : names) {
        if (!name.endsWith(ending))
            continue;
        const QString folder = jobs + QLatin1Char('/') + name;
        const auto marker = markerOf(folder);
        if (marker && marker->compare(full, Qt::CaseInsensitive) == 0)
            return folder;
    }
    return std::nullopt;
}

std::optional<QString> JobFolders::ensureJobFolder(const QUuid& id, const QString& title)
{
    if (auto found = jobFolder(id))
        return found;
    const QString stem = jobsFolder() + QLatin1Char('/') + WorkCopies::slug(WorkCopies::branchSlug(title));
    // Another automation with the same title and short id keeps its folder; this one gets
    // a numbered name that still ends in the short id.
    QString folder = stem + QLatin1Char('-') + shortID(id);
    for (int n = 2; QFileInfo::exists(folder) && n < 100; ++n)
        folder = stem + QLatin1Char('-') + QString::number(n) + QLatin1Char('-') + shortID(id);
    if (QFileInfo::exists(folder) || !WorkCopies::makeRootFolder(jobsFolder()) || !QDir().mkpath(folder))
        return std::nullopt;
    if (!writeMarker(folder, id)) {
        HeldFolder::removePath(folder);
        return std::nullopt;
    }
    return folder;
}

QString JobFolders::keptFolder(const QUuid& id)
{
    return Persistence::stateFolder() + QStringLiteral("/copies-kept/job-") + json::uuidText(id) + QStringLiteral("/artifacts");
}

std::optional<QString> JobFolders::keepArtifacts(const QUuid& id)
{
    const auto folder = jobFolder(id);
    if (!folder)
        return std::nullopt;
    const QString artifacts = *folder + QStringLiteral("/artifacts");
    // The agent works in the folder: artifacts that are no folder of its own (a link to one of
    // the user's) are nothing to keep, and never moved.
    const auto job = HeldFolder::open(*folder);
    if (!job || job->kind(QStringLiteral("artifacts")) != HeldFolder::Kind::Folder) {
        HeldFolder::removePath(*folder);
        return std::nullopt;
    }
    const QStringList names = QDir(artifacts).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const bool anything = std::any_of(names.begin(), names.end(), [](const QString& n) { return !n.startsWith(QLatin1Char('.')); });
    if (!anything) {
        HeldFolder::removePath(*folder);
        return std::nullopt;
    }
    const QString kept = keptFolder(id);
    QDir().mkpath(QFileInfo(kept).absolutePath());
    if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
        return std::nullopt;
    if (!moveFolder(artifacts, kept))
        return std::nullopt;
    HeldFolder::removePath(*folder);
    return kept;
}

} // namespace orvane
