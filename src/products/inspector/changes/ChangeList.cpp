/*
 * Turns an inspection snapshot into the values the inspector shows: capped blocks of rows, a
 * total, labels, tones, glyphs, count texts and the path of a changed file. It keeps no state, so
 * the methods can be called in any order. The row texts build on the viewer texts and only add the
 * rule that hides zero counts. Disk is touched in one place, the search for the repository's top
 * folder.
 */
#include "products/inspector/changes/ChangeList.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

constexpr QChar kMinusSign(0x2212);

// Takes the key as a variable, so callers wrap the literal in QT_TRANSLATE_NOOP for the
// translation tools to find it.
QString countedChanges(const char* key, qint64 n)
{
    // translate() picks the plural form from an int, so larger counts are clamped for that choice
    // alone. With n = 3000000000 the form is chosen for 2147483647, while the text is filled with
    // the full number.
    const int plural = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QString::number(n)});
}

} // namespace

std::vector<ChangeList::Block> ChangeList::blocks(const ChatInspectorSnapshot& snapshot)
{
    const std::vector<ChatProjectInspection> changed = ChatProjectInspection::withChanges(snapshot.projects);
    std::vector<Block> out;
    out.reserve(changed.size());
    for (const ChatProjectInspection& inspection : changed) {
        Block block;
        // Depends on how many projects have changes, not on how many the snapshot holds, so a lone
        // changed project gets no header.
        block.header = changed.size() >= 2;
        // With 23 changes, shown is 20 and hidden becomes 3; with 5, shown is 5 and hidden 0.
        // Because shown never exceeds the size, neither the iterator range nor the unsigned
        // subtraction below can go out of bounds.
        const auto shown = std::min<std::size_t>(inspection.changes.size(), kRowsShown);
        block.rows.assign(inspection.changes.begin(), inspection.changes.begin() + static_cast<std::ptrdiff_t>(shown));
        block.hidden = static_cast<qsizetype>(inspection.changes.size() - shown);
        // The whole inspection: a selection made from the block carries a copy of it.
        block.project = inspection;
        out.push_back(std::move(block));
    }
    return out;
}

// Counts the full lists, so it includes the files that blocks() only reports as hidden.
qsizetype ChangeList::total(const ChatInspectorSnapshot& snapshot)
{
    qsizetype n = 0;
    for (const ChatProjectInspection& inspection : snapshot.projects)
        n += static_cast<qsizetype>(inspection.changes.size());
    return n;
}

QString ChangeList::kindLabel(ChatFileChangeKind kind)
{
    switch (kind) {
    case ChatFileChangeKind::Added: return uiText("Added");
    case ChatFileChangeKind::Modified: return uiText("Modified");
    case ChatFileChangeKind::Deleted: return uiText("Deleted");
    case ChatFileChangeKind::Renamed: return uiText("Renamed");
    case ChatFileChangeKind::Copied: return uiText("Copied");
    case ChatFileChangeKind::Untracked: return uiText("Untracked");
    case ChatFileChangeKind::Conflicted: return uiText("Conflict");
    case ChatFileChangeKind::TypeChanged: return uiText("Type changed");
    // Leaves the switch for the general label below. Without a default case, compilers can warn
    // when a new kind is added and not handled here.
    case ChatFileChangeKind::Unknown: break;
    }
    return uiText("Changed");
}

ChangeList::Tone ChangeList::kindTone(ChatFileChangeKind kind)
{
    // The tone follows what happened to the file: something new is green, something altered amber,
    // something gone or in conflict red.
    switch (kind) {
    case ChatFileChangeKind::Added:
    case ChatFileChangeKind::Copied:
    case ChatFileChangeKind::Untracked: return Tone::Green;
    case ChatFileChangeKind::Modified:
    case ChatFileChangeKind::Renamed:
    case ChatFileChangeKind::TypeChanged: return Tone::Amber;
    case ChatFileChangeKind::Deleted:
    case ChatFileChangeKind::Conflicted: return Tone::Red;
    case ChatFileChangeKind::Unknown: break;
    }
    return Tone::Muted;
}

// Finer than the tone: Deleted and Conflicted are both red but differ in glyph, as do Added and
// Copied, which are both green.
ChangeList::Glyph ChangeList::kindGlyph(ChatFileChangeKind kind)
{
    switch (kind) {
    case ChatFileChangeKind::Added:
    case ChatFileChangeKind::Untracked: return Glyph::Plus;
    case ChatFileChangeKind::Modified:
    case ChatFileChangeKind::TypeChanged: return Glyph::Pencil;
    case ChatFileChangeKind::Deleted: return Glyph::Minus;
    case ChatFileChangeKind::Renamed: return Glyph::Arrow;
    case ChatFileChangeKind::Copied: return Glyph::Copies;
    case ChatFileChangeKind::Conflicted: return Glyph::Warning;
    case ChatFileChangeKind::Unknown: break;
    }
    return Glyph::Dot;
}

QString ChangeList::moreFiles(qsizetype hidden)
{
    return countedChanges(QT_TRANSLATE_NOOP("orvane", "%lld more files"), hidden);
}

// A path without a slash comes back whole: "src/a.cpp" gives "a.cpp", and "a.cpp" gives itself.
QString ChangeList::fileName(const QString& path)
{
    return path.section(u'/', -1);
}

QString ChangeList::folderText(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // Above 0 rather than at least 0, so a missing slash (-1) and one at the very start (0) both
    // read as the project root, never as an empty text.
    return slash > 0 ? path.left(slash) : uiText("Project root");
}

std::optional<QString> ChangeList::rowAdded(const ChatFileChange& change)
{
    if (!change.added || *change.added <= 0)
        return std::nullopt;
    return viewerAdded(change);
}

std::optional<QString> ChangeList::rowRemoved(const ChatFileChange& change)
{
    if (!change.removed || *change.removed <= 0)
        return std::nullopt;
    return viewerRemoved(change);
}

bool ChangeList::rowShowsKind(const ChatFileChange& change)
{
    // Asks whether the counts are known, not whether they are above 0: a change with 0 added and 0
    // removed gives false here, and rowAdded and rowRemoved give none for it.
    return !change.added && !change.removed;
}

std::optional<QString> ChangeList::viewerAdded(const ChatFileChange& change)
{
    if (!change.added)
        return std::nullopt;
    return u'+' + QString::number(*change.added);
}

std::optional<QString> ChangeList::viewerRemoved(const ChatFileChange& change)
{
    if (!change.removed)
        return std::nullopt;
    return kMinusSign + QString::number(*change.removed);
}

QString ChangeList::absolutePath(const QString& projectFolder, const QString& path)
{
    // The climb below needs an absolute start, and the listed path must be relative to be joined
    // to a top folder. Anything else gives an empty result.
    if (!QDir::isAbsolutePath(projectFolder) || path.isEmpty() || QDir::isAbsolutePath(path))
        return {};
    QString top = QDir::cleanPath(projectFolder);
    // Climbs from the project folder until a ".git" entry is found; a file of that name counts as
    // well as a folder. When cdUp() fails first, top is still the project folder. For "/w/app/sub"
    // with "/w/app/.git", top becomes "/w/app" and "src/a.cpp" resolves to "/w/app/src/a.cpp".
    for (QDir at(top);;) {
        if (QFileInfo::exists(at.filePath(QStringLiteral(".git")))) {
            top = at.path();
            break;
        }
        if (!at.cdUp())
            break;
    }
    const QString file = QDir::cleanPath(top + u'/' + path);
    // The closing slash keeps a sibling from passing as inside: "../app2/x" under "/w/app" cleans
    // to "/w/app2/x", which starts with "/w/app" but not with "/w/app/". A top of "/" already ends
    // in one and must not get a second.
    const QString inside = top.endsWith(u'/') ? top : top + u'/';
    return file.startsWith(inside) ? file : QString();
}

QString ChangeList::noDiffText()
{
    return uiText("No textual diff is available for this file.");
}

QString ChangeList::cutText()
{
    return uiText("The diff is cut short: this is only its beginning. Open the file to see all of it.");
}

} // namespace orvane
