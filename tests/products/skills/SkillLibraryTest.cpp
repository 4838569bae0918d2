// Which installed skills fit a repository, read off folders made here.
#include "products/skills/SkillLibrary.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTranslator>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// A fresh repository holding the given files (paths relative to it, folders made on the way).
QString repoWith(const QString& name, const QStringList& files, const QByteArray& bytes = "x")
{
    const QString root = makeTempDir(name);
    for (const QString& file : files)
        writeFile(root + u'/' + file, bytes);
    return root;
}

using Facts = SkillLibrary::RepoFacts;

TEST(SkillLibraryTest, FactsComeFromNameEndingsOutsideSkippedAndHiddenFolders)
{
    // These bytes go into every file of every case, so each project file here names macosx. The
    // subfolder case still expects the Mac app flag to be false: what rules it out is the
    // project's place below the top level, not its settings.
    const QByteArray mac = "buildSettings = { SDKROOT = macosx; };";
    struct Case {
        const char* name;
        QStringList files;
        // The four flags are, in order, Apple code, Mac app, web UI and prose, so {false, false,
        // true, false} means web UI alone.
        Facts facts;
    };
    // Endings match in any case while skipped folder names match exactly: Notes.MD and App.VUE
    // count, and so does Build/page.html, although build/w.css does not. A leading dot hides a
    // file as well as a folder, as src/.hidden.tsx shows.
    const std::vector<Case> cases = {
        {"prose in any case", {u"README.md"_s, u"Notes.MD"_s}, {false, false, false, true}},
        {"strings files", {u"App/Localizable.xcstrings"_s}, {false, false, false, true}},
        {"web only in dependencies",
         {u"node_modules/a/x.tsx"_s, u".git/y.tsx"_s, u".cache/z.tsx"_s, u"build/w.css"_s, u"src/.hidden.tsx"_s},
         {}},
        {"web beside them", {u"node_modules/a/x.tsx"_s, u"web/App.VUE"_s}, {false, false, true, false}},
        {"a Swift package", {u"Package.swift"_s, u"Sources/Lib/Lib.swift"_s}, {true, false, false, false}},
        {"a project only in a subfolder", {u"sub/App.xcodeproj/project.pbxproj"_s}, {true, false, false, false}},
        {"skipped names are exact", {u"Build/page.html"_s, u"NODE_MODULES/x.jsx"_s}, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        const QString repo = repoWith(QString::fromUtf8(c.name).replace(u' ', u'-'), c.files, mac);
        EXPECT_EQ(SkillLibrary::facts(repo), c.facts) << c.name;
    }
    // An empty folder and a missing one both give the default facts, with no error to tell them
    // apart.
    EXPECT_EQ(SkillLibrary::facts(makeTempDir(u"empty-repo"_s)), Facts{});
    EXPECT_EQ(SkillLibrary::facts(tempRoot() + u"/no-such-folder"_s), Facts{});
    EXPECT_EQ(SkillLibrary::fileNames(tempRoot() + u"/no-such-folder"_s, 10), QStringList());
}

TEST(SkillLibraryTest, AMacAppIsATopLevelProjectThatBuildsForMacOS)
{
    struct Case {
        const char* name;
        const char* project; // folder at the top level
        QByteArray settings;
        bool macApp;
    };
    const std::vector<Case> cases = {
        {"sdk macosx", "App.xcodeproj", "SDKROOT = macosx;", true},
        {"platforms begin with macosx", "App.xcodeproj", "SUPPORTED_PLATFORMS = \"macosx iphoneos\";", true},
        {"iphoneos only", "App.xcodeproj", "SDKROOT = iphoneos;", false},
        {"upper-case ending is not opened", "App.XCODEPROJ", "SDKROOT = macosx;", false},
    };
    for (const Case& c : cases) {
        // Main.swift lies beside the project in each row, so the Apple code flag stays true even
        // where the project is not opened. That leaves the Mac app flag as the one thing the rows
        // vary.
        const QString repo = repoWith(QString::fromUtf8(c.name).replace(u' ', u'-'),
                                      {QString::fromUtf8(c.project) + u"/project.pbxproj"_s, u"Main.swift"_s}, c.settings);
        // The direct question and the flag inside the facts have to agree for the same repository.
        EXPECT_EQ(SkillLibrary::isMacApp(repo), c.macApp) << c.name;
        const Facts facts = SkillLibrary::facts(repo);
        EXPECT_TRUE(facts.appleCode) << c.name;
        EXPECT_EQ(facts.macApp, c.macApp) << c.name;
    }
    // A project file that cannot be read (here a folder in its place) counts as no Mac app; a
    // readable one beside it still does.
    const QString repo = repoWith(u"unreadable-project"_s, {u"A.xcodeproj/project.pbxproj/x"_s, u"Main.swift"_s}, "SDKROOT = macosx;");
    EXPECT_FALSE(SkillLibrary::isMacApp(repo));
    // The unreadable A.xcodeproj stays in place, so the search has to go on past it to B instead
    // of giving up at the first failure.
    writeFile(repo + u"/B.xcodeproj/project.pbxproj"_s, "SDKROOT = macosx;");
    EXPECT_TRUE(SkillLibrary::isMacApp(repo));
}

TEST(SkillLibraryTest, TheWalkStopsAtItsLimitAndListsFoldersToo)
{
    // Thirty folders with one file each make 60 entries, since a folder counts as an entry too. A
    // limit of 45 therefore cuts the walk short, and a limit of 1000 returns all 60.
    QStringList files;
    for (int i = 0; i < 30; ++i)
        files.append(u"d%1/f%1.txt"_s.arg(i));
    const QString repo = repoWith(u"many"_s, files);
    const QStringList names = SkillLibrary::fileNames(repo, 45);
    EXPECT_EQ(names.size(), 45);
    EXPECT_TRUE(names.contains(u"d3"_s) || names.contains(u"d0"_s));
    // A folder's contents come right after its name.
    const qsizetype at = names.indexOf(QRegularExpression(u"^d\\d+$"_s));
    // Without a match the index is -1, and the lookups below would read the wrong entry or run off
    // the list.
    ASSERT_GE(at, 0);
    // Dropping the leading d leaves the number, so the entry after d7 has to be f7.txt.
    EXPECT_EQ(names.at(at + 1), u"f"_s + names.at(at).mid(1) + u".txt"_s);
    EXPECT_EQ(SkillLibrary::fileNames(repo, 1000).size(), 60);

    // Past the entry limit nothing more is read: a web file beyond it does not count.
    QStringList lots;
    // The folder a is an entry itself, so with its files it already exceeds the limit by one
    // before z is added.
    for (int i = 0; i < SkillLibrary::kEntryLimit; ++i)
        lots.append(u"a/n%1.txt"_s.arg(i));
    const QString big = repoWith(u"big"_s, lots);
    writeFile(big + u"/z/page.html"_s, "x");
    const QStringList first = SkillLibrary::fileNames(big, SkillLibrary::kEntryLimit);
    EXPECT_EQ(first.size(), SkillLibrary::kEntryLimit);
    // The order in which the walk meets a and z is up to the file system. If a comes first it uses
    // up the limit and the page stays unseen; if z comes first the page is counted. The
    // expectation is therefore taken from the names listed under the same limit.
    EXPECT_EQ(SkillLibrary::facts(big).webUI, first.contains(u"page.html"_s));
}

// The result is a set, so the order in which a case writes its installed skills cannot influence
// the order of the fits it expects.
QSet<QString> names(std::initializer_list<const char*> list)
{
    QSet<QString> set;
    for (const char* n : list)
        set.insert(QString::fromUtf8(n));
    return set;
}

TEST(SkillLibraryTest, FitsNameOnlyInstalledSkillsInOrderWithTheChoiceAmongLooks)
{
    const QSet<QString> all = names({"macos-design", "design-taste-frontend", "frontend-ui-engineering", "impeccable", "humanizer",
                                     "high-end-visual-design", "minimalist-ui", "industrial-brutalist-ui"});
    const QString web = u"web UI in the repository"_s;
    const QString choose = u"one of these, and only one — a brand decision, so yours"_s;
    struct Case {
        const char* name;
        Facts facts;
        QSet<QString> installed;
        QSet<QString> used;
        std::vector<SkillFit> fits;
    };
    // The last value of a fit is true where the user has to choose among looks. With one look in
    // use the other installed looks drop out; with two in use just those two are offered, so
    // minimalist-ui is missing there although it is installed. With none in use every installed
    // look is offered. The first row shows that installed and used skills yield nothing without
    // facts.
    const std::vector<Case> cases = {
        {"nothing read", {}, all, all, {}},
        {"prose alone", {false, false, false, true}, all, {}, {{u"humanizer"_s, u"there is prose a person reads"_s, false}}},
        {"a Mac app",
         {true, true, false, false},
         names({"macos-design", "impeccable", "minimalist-ui"}),
         {},
         {{u"macos-design"_s, u"a Mac app — the native patterns are a different set from iOS"_s, false},
          {u"impeccable"_s, u"there is an interface to audit and polish"_s, false},
          {u"minimalist-ui"_s, choose, true}}},
        {"a Swift package is no Mac app", {true, false, false, false}, names({"macos-design"}), {}, {}},
        {"web, both front-end skills",
         {false, false, true, false},
         names({"frontend-ui-engineering", "design-taste-frontend"}),
         {},
         {{u"design-taste-frontend"_s, web, false}, {u"frontend-ui-engineering"_s, web, false}}},
        {"one look worn",
         {false, false, true, false},
         names({"minimalist-ui", "industrial-brutalist-ui"}),
         names({"industrial-brutalist-ui"}),
         {{u"industrial-brutalist-ui"_s, u"the look this product already wears"_s, false}}},
        {"two looks worn",
         {false, false, true, false},
         names({"high-end-visual-design", "minimalist-ui", "industrial-brutalist-ui"}),
         names({"industrial-brutalist-ui", "high-end-visual-design"}),
         {{u"high-end-visual-design"_s, u"two looks have been applied here — only one can be right"_s, true},
          {u"industrial-brutalist-ui"_s, u"two looks have been applied here — only one can be right"_s, true}}},
        {"no look worn",
         {false, false, true, false},
         names({"industrial-brutalist-ui", "minimalist-ui", "high-end-visual-design"}),
         {},
         {{u"high-end-visual-design"_s, choose, true}, {u"minimalist-ui"_s, choose, true}, {u"industrial-brutalist-ui"_s, choose, true}}},
        {"a worn look not installed is no look", {false, false, true, false}, {}, names({"minimalist-ui"}), {}},
    };
    // The fits are compared as vectors, so their order counts as well as their content.
    for (const Case& c : cases)
        EXPECT_EQ(SkillLibrary::fits(c.facts, c.installed, c.used), c.fits) << c.name;
}

TEST(SkillLibraryTest, ReasonsAreInTheInterfaceLanguage)
{
    QTranslator uk;
    ASSERT_TRUE(uk.load(u":/i18n/products_skills_uk.qm"_s));
    // The translator is installed for the whole application, so it is taken out again right after
    // the call; the other tests here compare against the English reasons.
    QCoreApplication::installTranslator(&uk);
    const std::vector<SkillFit> fits = SkillLibrary::fits({false, false, false, true}, names({"humanizer"}), {});
    QCoreApplication::removeTranslator(&uk);
    ASSERT_EQ(fits.size(), 1u);
    // Comparing with the English text instead of a fixed translation lets the translation be
    // reworded. An empty reason would pass this check too, hence the next one.
    EXPECT_NE(fits.front().because, u"there is prose a person reads"_s);
    EXPECT_FALSE(fits.front().because.isEmpty());
}

} // namespace
} // namespace orvane::test
