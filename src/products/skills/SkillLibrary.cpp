/*
 * Reads a few yes/no facts off the file names of a repository and turns them into a list of
 * installed skills that suit it. The disk work lies in facts(), which walks the names with
 * fileNames() and opens Xcode projects through isMacApp() only when Apple code turned up. fits()
 * then needs no disk: it weighs those facts against the installed and used names it is given.
 * Nothing is kept between calls.
 */
#include "products/skills/SkillLibrary.h"

#include "base/BoundedFile.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace orvane {

// Compared with case, so "build" is left out while "Build" is walked. The test looks at the name
// alone, so a plain file called "target" is left out as well.
const std::array<const char*, 12> SkillLibrary::kSkippedFolders = {
    "node_modules", "Pods", "build", "DerivedData", "vendor", "dist", "target", ".git", "venv", "Carthage", "__pycache__", ".build"};

const std::array<const char*, 3> SkillLibrary::kLooks = {"high-end-visual-design", "minimalist-ui", "industrial-brutalist-ui"};

namespace {

// A project file is text of a few megabytes at most; anything larger is not read.
constexpr qint64 kMaxProjectFileBytes = 32LL * 1024 * 1024;

bool skipped(const QString& name)
{
    return std::any_of(SkillLibrary::kSkippedFolders.begin(), SkillLibrary::kSkippedFolders.end(),
                       [&](const char* s) { return name == QLatin1String(s); });
}

bool endsWithAny(const QString& lowerName, std::initializer_list<const char*> endings)
{
    return std::any_of(endings.begin(), endings.end(), [&](const char* e) { return lowerName.endsWith(QLatin1String(e)); });
}

// Lists one folder only; fileNames() does the descending itself so that it can pass over whole
// folders. Handing out a pointer lets the stack of open listings grow without moving an iterator.
std::unique_ptr<QDirIterator> listing(const QString& folder)
{
    // Hidden entries are left out by the filter; links are listed but never followed into.
    return std::make_unique<QDirIterator>(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace

// Keeps one open listing per folder level instead of recursing. The order within a folder is
// whatever the file system gives, so which names survive a reached limit can differ between
// machines.
QStringList SkillLibrary::fileNames(const QString& folder, int limit)
{
    QStringList names;
    const QFileInfo root(folder);
    if (limit <= 0 || !root.isDir() || !root.isReadable())
        return names;
    // Depth first, each folder's contents right after its own name, as a directory walk goes.
    std::vector<std::unique_ptr<QDirIterator>> stack;
    stack.push_back(listing(folder));
    while (!stack.empty()) {
        QDirIterator& it = *stack.back();
        if (!it.hasNext()) {
            stack.pop_back();
            continue;
        }
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString name = entry.fileName();
        // Comes before the append, so entries left out do not use up the limit.
        if (name.startsWith(u'.') || skipped(name))
            continue;
        names.append(name);
        // With a limit of 3, a folder "a" holding x and y, met before "b", gives a, x, y and the
        // walk ends there.
        if (names.size() >= limit)
            break;
        // A link's own name is in the list, but entering it could lead back to a parent folder and
        // keep the walk going in circles.
        if (entry.isDir() && !entry.isSymLink())
            stack.push_back(listing(entry.filePath()));
    }
    return names;
}

bool SkillLibrary::isMacApp(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!entry.endsWith(QLatin1String(".xcodeproj")))
            continue;
        // A project whose file yields no bytes is passed over, so a later one can still answer
        // yes.
        const std::optional<QByteArray> bytes =
            BoundedFile::read(dir.filePath(entry) + QStringLiteral("/project.pbxproj"), kMaxProjectFileBytes);
        if (!bytes)
            continue;
        const QString text = QString::fromUtf8(*bytes);
        // The second pattern has no closing quote, so a list such as "macosx iphoneos" matches
        // too.
        if (text.contains(QLatin1String("SDKROOT = macosx")) || text.contains(QLatin1String("SUPPORTED_PLATFORMS = \"macosx")))
            return true;
    }
    return false;
}

SkillLibrary::RepoFacts SkillLibrary::facts(const QString& folder)
{
    RepoFacts facts;
    // Each flag can only turn from false to true, so the order of the names does not matter. Xcode
    // projects are folders, and they count here because the walk lists folders too.
    for (const QString& name : fileNames(folder, kEntryLimit)) {
        const QString lower = name.toLower();
        facts.appleCode = facts.appleCode || endsWithAny(lower, {".swift", ".storyboard", ".xib", ".xcodeproj", ".xcworkspace"});
        facts.webUI = facts.webUI || endsWithAny(lower, {".tsx", ".jsx", ".vue", ".svelte", ".html", ".css", ".scss"});
        facts.prose = facts.prose || endsWithAny(lower, {".md", ".xcstrings", ".strings"});
    }
    // The && spares reading project files in a repository without Apple code.
    facts.macApp = facts.appleCode && isMacApp(folder);
    return facts;
}

std::vector<SkillFit> SkillLibrary::fits(const RepoFacts& facts, const QSet<QString>& installed, const QSet<QString>& usedHere)
{
    std::vector<SkillFit> out;
    // The installed check sits here, so a condition that holds for a missing skill adds nothing.
    const auto add = [&](bool condition, const char* skill, const char* because) {
        if (condition && installed.contains(QLatin1String(skill)))
            out.push_back({QLatin1String(skill), uiText(because), false});
    };
    add(facts.appleCode && facts.macApp, "macos-design", "a Mac app — the native patterns are a different set from iOS");
    add(facts.webUI, "design-taste-frontend", "web UI in the repository");
    add(facts.webUI, "frontend-ui-engineering", "web UI in the repository");
    add(facts.webUI || facts.appleCode, "impeccable", "there is an interface to audit and polish");
    add(facts.prose, "humanizer", "there is prose a person reads");
    // Looks make sense only where there is an interface; a repository with prose alone ends here
    // with "humanizer" at most.
    if (!facts.webUI && !facts.appleCode)
        return out;

    QStringList looks;
    QStringList worn;
    for (const char* look : kLooks) {
        const QString name = QLatin1String(look);
        if (!installed.contains(name))
            continue;
        looks.append(name);
        if (usedHere.contains(name))
            worn.append(name);
    }
    // With all three looks installed: one used here gives that single row and no question, two
    // used give those two as a question, and none used gives all three as a question. A look that
    // was used but is no longer installed counts for nothing.
    if (worn.size() == 1) {
        out.push_back({worn.front(), uiText("the look this product already wears"), false});
    } else if (worn.size() > 1) {
        for (const QString& look : worn)
            out.push_back({look, uiText("two looks have been applied here — only one can be right"), true});
    } else {
        for (const QString& look : looks)
            out.push_back({look, uiText("one of these, and only one — a brand decision, so yours"), true});
    }
    return out;
}

} // namespace orvane
