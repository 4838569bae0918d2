/*
 * Turns the marked-up text of a git probe into a ChatProjectInspection. parseProjectProbe finds
 * the marker lines, checks their order and cuts the text between them into sections. The status
 * section goes through statusChanges, which leaves out the paths of the gitlinks section, and the
 * numstat section goes through numstatCounts. The two results are then joined by path, so both
 * helpers must use the new path of a rename as the key. No state is kept between calls.
 */
#include "engine/files/ProjectProbeReader.h"

#include "base/FilePaths.h"
#include "base/UserCharacters.h"
#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorProject.h"
#include "model/chat/ChatProjectInspection.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace orvane {

namespace {

// Names are compared exactly, letter case included: "Thumbs.db" is junk, "thumbs.db" is not.
bool isJunkFile(const QString& path)
{
    const QString name = FilePaths::lastComponent(path);
    return name == QLatin1StringView(".DS_Store") || name == QLatin1StringView("Thumbs.db")
        || name == QLatin1StringView("desktop.ini") || name == QLatin1StringView(".localized");
}

} // namespace

ChatProjectInspection ProjectProbeReader::notARepository(const ChatInspectorProject& project)
{
    return ChatProjectInspection{project, false, std::nullopt, {}};
}

ChatProjectInspection ProjectProbeReader::parseProjectProbe(const QString& probeOutput, const ChatInspectorProject& project)
{
    // The runner strips the output's trailing line feeds: a repository without changes ends
    // in "@@NUMSTAT@@" and must still read as one. The line feed is given back here; after
    // the NUL-terminated numstat records it is no record.
    const QString output = probeOutput + u'\n';
    // Checked before the sections are looked for, so this marker wins even when the others are
    // present.
    if (output.contains(QLatin1StringView("@@NOT_GIT@@")))
        return notARepository(project);
    static const QString branchMarker = QStringLiteral("@@BRANCH@@\n");
    static const QString statusMarker = QStringLiteral("@@STATUS@@\n");
    static const QString gitlinksMarker = QStringLiteral("@@GITLINKS@@\n");
    static const QString numstatMarker = QStringLiteral("@@NUMSTAT@@\n");
    // Each marker includes its line feed, so the section text starts right behind it. With
    // "@@BRANCH@@" at 0 the section starts at 11; "main" and a line feed put the status marker at
    // 16, and the 5 characters between trim to "main".
    const qsizetype branchAt = output.indexOf(branchMarker);
    const qsizetype statusAt = output.indexOf(statusMarker);
    const qsizetype numstatAt = output.indexOf(numstatMarker);
    if (branchAt < 0 || statusAt < 0 || numstatAt < 0)
        return notARepository(project);
    const qsizetype branchEnd = branchAt + branchMarker.size();
    const qsizetype statusEnd = statusAt + statusMarker.size();
    // The cuts below subtract these positions, so the sections must follow each other as branch,
    // status, numstat without overlap.
    if (statusAt < branchEnd || numstatAt < statusEnd)
        return notARepository(project);

    const QString branch = output.mid(branchEnd, statusAt - branchEnd).trimmed();
    const qsizetype gitlinksAt = output.indexOf(gitlinksMarker);
    // The gitlinks section is optional; without it the status section runs up to the numstat
    // marker.
    const qsizetype statusStop = gitlinksAt >= 0 ? gitlinksAt : numstatAt;
    const QString status = statusStop >= statusEnd ? output.mid(statusEnd, statusStop - statusEnd) : QString();

    QSet<QString> gitlinks;
    if (gitlinksAt >= 0 && gitlinksAt + gitlinksMarker.size() <= numstatAt) {
        const qsizetype start = gitlinksAt + gitlinksMarker.size();
        for (const QString& line : output.mid(start, numstatAt - start).split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype tab = line.indexOf(u'\t');
            // The path is what follows the first tab. A line without a tab, or with nothing behind
            // it, names no path and is skipped.
            if (tab >= 0 && tab + 1 < line.size())
                gitlinks.insert(line.mid(tab + 1));
        }
    }

    const auto counts = numstatCounts(output.mid(numstatAt + numstatMarker.size()));
    std::vector<ChatFileChange> changes = statusChanges(status, gitlinks);
    for (ChatFileChange& change : changes) {
        // A change without a numstat record, such as an untracked file, keeps the counts it was
        // created with.
        if (const auto found = counts.constFind(change.path); found != counts.cend()) {
            change.added = found->first;
            change.removed = found->second;
        }
    }
    return ChatProjectInspection{project, true, branch.isEmpty() ? std::nullopt : std::optional<QString>(branch),
                                 std::move(changes)};
}

std::vector<ChatFileChange> ProjectProbeReader::statusChanges(const QString& section, const QSet<QString>& gitlinks)
{
    const QStringList pieces = section.split(QChar(u'\0'), Qt::SkipEmptyParts);
    std::vector<ChatFileChange> changes;
    for (qsizetype i = 0; i < pieces.size();) {
        const QString& piece = pieces.at(i);
        if (piece.size() < 4) {
            ++i;
            continue;
        }
        const QChar x = piece.at(0);
        const QChar y = piece.at(1);
        ChatFileChange change;
        change.path = piece.mid(3);
        // A rename or copy takes two pieces: "R  new.txt" followed by "old.txt". Both are consumed
        // here, or the old path would be read as a status entry in the next round.
        if (x == u'R' || y == u'R' || x == u'C' || y == u'C') {
            if (i + 1 < pieces.size())
                change.previousPath = pieces.at(i + 1);
            i += 2;
        } else {
            ++i;
        }
        // Must stay behind the steps of i above: skipping before them would repeat the same piece
        // forever.
        if (gitlinks.contains(change.path) || isJunkFile(change.path))
            continue;
        change.kind = ChatFileChange::kindFromStatus(x, y);
        change.staged = ChatFileChange::stagedFromStatus(x);
        changes.push_back(std::move(change));
    }
    // The order a file browser shows: letter case ignored, runs of digits by their value.
    // The C locale compares code points and ignores these options: use the neutral order then.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // With these options "file2" comes before "file10". Paths the collator holds equal keep the
    // order git gave them.
    std::stable_sort(changes.begin(), changes.end(),
                     [&](const ChatFileChange& a, const ChatFileChange& b) { return collator.compare(a.path, b.path) < 0; });
    return changes;
}

QHash<QString, std::pair<qint64, qint64>> ProjectProbeReader::numstatCounts(const QString& section)
{
    // Records end in NUL: "ADDED<tab>REMOVED<tab>PATH", or for a rename or copy
    // "ADDED<tab>REMOVED<tab>" followed by the old and the new path as records of their own.
    const auto count = [](const QString& piece) {
        // Anything that is no whole number counts as 0, such as the "-" git prints for binary
        // files.
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok, 10);
        return ok ? n : qint64(0);
    };
    const QStringList records = section.split(QChar(u'\0'));
    QHash<QString, std::pair<qint64, qint64>> counts;
    for (qsizetype i = 0; i < records.size();) {
        const QStringList pieces = records.at(i).split(u'\t');
        // Drops the empty piece behind the last NUL and the lone line feed given back by
        // parseProjectProbe.
        if (pieces.size() != 3) {
            ++i;
            continue;
        }
        QString key = pieces.at(2);
        // For a rename "1<tab>2<tab>" splits into three pieces with the last one empty. The next
        // record is the old path and the one after it the new path, which becomes the key for 1
        // and 2; all three records are consumed.
        if (key.isEmpty()) {
            // A rename cut off before its new path ends the reading; the counts gathered so far
            // are kept.
            if (i + 2 >= records.size())
                break;
            key = records.at(i + 2);
            i += 3;
        } else {
            ++i;
        }
        if (!key.isEmpty())
            counts.insert(key, {count(pieces.at(0)), count(pieces.at(1))});
    }
    return counts;
}

} // namespace orvane
