/*
 * Builds whole reports from hostile and plain input and checks them in three ways: against golden
 * files, through Python's HTML parser, and in headless Chromium. The section and manifest helpers
 * supply the input, parsedElements turns a page into a flat list of elements, and
 * expectNothingInjected and shape judge that list. The paths of fixtures and pictures hang on the
 * ORVANE_SOURCE_DIR environment variable. Python is required, while the browser test is skipped
 * when Chromium is not found.
 */
#include "model/reports/ReportHTML.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvane::test::reportdocuments {
namespace {

// With ORVANE_SOURCE_DIR unset the result is the absolute path /tests/fixtures/reports/, so the
// tests need the variable set before they run.
QString fixtures()
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/reports/");
}

// The golden file's text; with ORVANE_UPDATE_GOLDEN set the file is written instead.
void expectGolden(const QString& name, const QString& html)
{
    const QString path = fixtures() + name;
    // The comparison below runs in update mode too, against the text just written, so it then says
    // nothing about the builders. To check them the variable must be unset or empty, and a
    // rewritten golden file has to be read through by eye.
    if (!qEnvironmentVariableIsEmpty("ORVANE_UPDATE_GOLDEN"))
        writeFile(path, html.toUtf8());
    EXPECT_EQ(QString::fromUtf8(readFile(path)).toStdString(), html.toStdString()) << name.toStdString();
}

ReportManifest hostileManifest()
{
    auto manifest = ReportManifest::decode(readFile(fixtures() + QStringLiteral("reviewed-hostile.json")));
    EXPECT_TRUE(manifest.has_value());
    // A failed decode is already reported above. The empty manifest lets the calling test go on to
    // its own checks without dereferencing nothing.
    return manifest.value_or(ReportManifest{});
}

ReportManifest::Item item(std::optional<QString> before, std::optional<QString> after, std::optional<QString> caption)
{
    ReportManifest::Item i;
    i.before = std::move(before);
    i.after = std::move(after);
    i.caption = std::move(caption);
    return i;
}

// Every text of the sections is `words`, so two calls differ in text only.
std::vector<ReportHTML::ItemSection> taskSections(const QString& words, const QString& status)
{
    using S = ReportHTML::ItemSection;
    // The first section fills the optional blocks: gate, summary, media, checks, commits, numbers
    // and findings. The second is a failed one with little more than an absence note, so a report
    // made of both shows the full and the sparse layout.
    S first;
    first.number = 1;
    first.title = words;
    first.projectName = words;
    first.outcome = S::Outcome::Delivered;
    first.stateLabel = words;
    first.gateBlocker = words;
    first.summary = words;
    ReportManifest manifest;
    manifest.video = QStringLiteral("walk.mp4");
    manifest.poster = QStringLiteral("poster.png");
    manifest.items = std::vector<ReportManifest::Item>{item(QStringLiteral("b.png"), QStringLiteral("a.png"), words)};
    first.manifest = manifest;
    first.assetPrefix = QStringLiteral("run-1/");
    // The second check has an empty note, so rows with and without a note both occur. The status
    // is a separate parameter because it ends up in a class attribute as well as in a word, and so
    // needs its own hostile value.
    first.criteria = {{words, status, words, words}, {words, QStringLiteral("pass"), words, QString()}};
    first.evidenceOverall = status;
    first.commits = {words, words};
    first.filesChanged = 2;
    first.insertions = 30;
    first.deletions = 7;
    first.findings = {words};
    S second;
    second.number = 2;
    second.title = words;
    second.projectName = words;
    second.outcome = S::Outcome::Failed;
    second.stateLabel = words;
    second.absenceNote = words;
    return {first, second};
}

// Tries several ways out at once: a closing heading tag before a script, a quote that would end an
// attribute before an event handler, an entity that is already escaped, and an iframe that is
// never closed.
const QString kHostileText = QStringLiteral("</h2><script>alert(1)</script> \"quoted\" x\" onclick=\"alert(2) &lt; <iframe src=https://evil.example>");
// Aimed at the class attribute: the first quote would close it and the rest would become
// attributes of their own.
const QString kHostileStatus = QStringLiteral("x\" onmouseover=\"alert(1)\" data-x=\"");

QString hostileTaskReport()
{
    std::vector<ReportHTML::ItemSection> sections = taskSections(kHostileText, kHostileStatus);
    // Shots that lead out of the folder are dropped, the rest stay.
    sections[0].manifest->items->push_back(item(QStringLiteral("https://tracker.example/p.gif"), QStringLiteral("../../../etc/passwd"),
                                                QStringLiteral("outside")));
    // Only the before shot is dropped here. The after path is relative, so it stays and must be
    // escaped, which puts a quote and an event handler inside a src value. The item above loses
    // both shots and with them its figure and caption.
    sections[0].manifest->items->push_back(item(QStringLiteral("/etc/hosts"), QStringLiteral("shot\" onerror=\"alert(1).png"),
                                                QStringLiteral("one left")));
    // The counts agree with the sections: one delivered, one failed, none unfinished, and one more
    // that never started.
    return ReportHTML::taskReport(kHostileText, kHostileText, sections, {1, 1, 0, 1, 0}, kHostileText, QStringLiteral("en"));
}

// Attributes are a list and not a map, so their order and any name given twice survive for the
// checks below.
struct Element {
    QString tag;
    QList<std::pair<QString, QString>> attributes;
};

// What python3's html.parser, which reads markup as a browser does, finds in the document.
std::optional<std::vector<Element>> parsedElements(const QString& html, const QString& name)
{
    const QString folder = makeTempDir(QStringLiteral("report-parse-") + name);
    const QString file = folder + QStringLiteral("/doc.html");
    writeFile(file, html.toUtf8());
    QProcess python;
    python.start(QStringLiteral("python3"), {fixtures() + QStringLiteral("html_elements.py"), file});
    // waitForFinished is also false when python3 cannot be started, so a machine without it fails
    // the test instead of skipping it. The limit is two minutes. The exit status and code mean
    // something only once the process has ended, hence the order of the conditions.
    if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    std::vector<Element> elements;
    // The output is read as one JSON object per line, with "tag" and a list of name and value
    // pairs under "attrs". The piece after the last line break is empty and is skipped.
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // A line that is not valid JSON becomes an element with an empty tag, which
        // expectNothingInjected then refuses as not allowed.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        Element e{object.value(QStringLiteral("tag")).toString(), {}};
        for (const QJsonValue& pair : object.value(QStringLiteral("attrs")).toArray())
            e.attributes.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        elements.push_back(e);
    }
    return elements;
}

// The shape of a document: its elements and their attribute names, values left out.
QStringList shape(const std::vector<Element>& elements)
{
    // An image with a source and a loading mode becomes "img[src,loading]". Names keep their
    // order, so moving an attribute counts as a change of shape just as adding one does.
    QStringList out;
    for (const Element& e : elements) {
        QStringList names;
        for (const auto& [name, value] : e.attributes)
            names << name;
        out << e.tag + QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out;
}

// Judges addresses found in the finished page without calling ReportHTML::isInsideAssetPath, so a
// mistake in that function is not repeated here.
bool insideAddress(const QString& value)
{
    // A colon anywhere is refused, which rules out every scheme, and a leading slash or backslash
    // rules out root and host paths.
    if (value.contains(QLatin1Char(':')) || value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('\\')))
        return false;
    QString path = value;
    // Both rewrites must come before the split. "a/%2E%2e\p.png" turns into "a/../p.png", whose
    // middle part is "..", so it is refused. Whole parts are compared, so a file named "..b.png"
    // passes.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QStringLiteral("%2e"), QStringLiteral("."), Qt::CaseInsensitive);
    return !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Only the elements and attributes the builders write; sources inside the folder; links to
// the contents, the brand's site or an address written in the text.
void expectNothingInjected(const std::vector<Element>& elements, const std::string& name)
{
    // Anything not listed fails, so a new tag or attribute in the builders has to be added here as
    // well. Names are lower case, "viewbox" included, because Python's parser lowers them.
    const QHash<QString, QSet<QString>> allowed{
        {u("html"), {u("lang")}},
        {u("head"), {}},
        {u("meta"), {u("charset"), u("name"), u("content")}},
        {u("title"), {}},
        {u("style"), {}},
        {u("body"), {}},
        {u("div"), {u("class")}},
        {u("header"), {}},
        {u("nav"), {u("class")}},
        {u("footer"), {}},
        {u("a"), {u("class"), u("href")}},
        {u("span"), {u("class")}},
        {u("em"), {}},
        {u("svg"), {u("width"), u("height"), u("viewbox"), u("fill"), u("xmlns"), u("aria-hidden")}},
        {u("path"), {u("d")}},
        {u("p"), {u("class")}},
        {u("h1"), {}},
        {u("h2"), {}},
        {u("h3"), {}},
        {u("h4"), {}},
        {u("ol"), {u("start")}},
        {u("ul"), {u("class")}},
        {u("li"), {}},
        {u("section"), {u("class"), u("id")}},
        {u("table"), {u("class")}},
        {u("thead"), {}},
        {u("tbody"), {}},
        {u("tr"), {}},
        {u("th"), {}},
        {u("td"), {u("class")}},
        {u("code"), {}},
        {u("pre"), {}},
        {u("strong"), {}},
        {u("br"), {}},
        {u("hr"), {}},
        {u("blockquote"), {}},
        {u("figure"), {u("class")}},
        {u("figcaption"), {}},
        {u("img"), {u("src"), u("loading")}},
        {u("video"), {u("controls"), u("playsinline"), u("preload"), u("poster")}},
        {u("source"), {u("src")}},
    };
    // Contents links look like "#s2". Other addresses must be http or https, so a javascript: link
    // fails. Class names hold only lower-case letters, spaces and dashes, which leaves no room for
    // a quote or an equals sign.
    static const QRegularExpression anchor(QStringLiteral("^#s\\d+$"));
    static const QRegularExpression address(QStringLiteral("^https?://[^\\s<)\"]+$"));
    static const QRegularExpression className(QStringLiteral("^[a-z -]+$"));
    for (const Element& e : elements) {
        // Ends this helper at the first unknown element, but not the test that called it. The
        // attribute checks below are not fatal and gather all their failures.
        ASSERT_TRUE(allowed.contains(e.tag)) << name << ": element " << e.tag.toStdString();
        QSet<QString> seen;
        for (const auto& [attribute, value] : e.attributes) {
            EXPECT_TRUE(allowed.value(e.tag).contains(attribute))
                << name << ": " << e.tag.toStdString() << " has " << attribute.toStdString() << "=" << value.toStdString();
            // A second copy of an allowed name would pass the list above, so repeats are tracked
            // apart.
            EXPECT_FALSE(seen.contains(attribute)) << name << ": twice " << attribute.toStdString();
            seen.insert(attribute);
            // These are the addresses a page fetches by itself when opened, so they are held to
            // the folder. A link may lead outside because it needs a click.
            if (attribute == u("src") || attribute == u("poster"))
                EXPECT_TRUE(insideAddress(value)) << name << ": " << value.toStdString();
            if (attribute == u("href"))
                EXPECT_TRUE(anchor.match(value).hasMatch() || value == u("https://orvane.app") || address.match(value).hasMatch())
                    << name << ": " << value.toStdString();
            if (attribute == u("class"))
                EXPECT_TRUE(className.match(value).hasMatch()) << name << ": class " << value.toStdString();
        }
    }
}

int countOf(const std::vector<Element>& elements, const QString& tag)
{
    return static_cast<int>(std::count_if(elements.begin(), elements.end(), [&](const Element& e) { return e.tag == tag; }));
}

TEST(ReportDocuments, ReviewedWorkReportMatchesItsGoldenFile)
{
    expectGolden(QStringLiteral("reviewed-hostile.golden.html"), ReportHTML::reviewedWorkReport(hostileManifest(), u("Fallback")));
    ReportManifest bare;
    // With attention as its only content, the manifest pins the page of a run that left no report,
    // and the fallback title shows that it is escaped too.
    bare.attention = std::vector<QString>{u("Only this")};
    expectGolden(QStringLiteral("reviewed-empty.golden.html"), ReportHTML::reviewedWorkReport(bare, u("Nothing <here>")));
}

TEST(ReportDocuments, TaskReportMatchesItsGoldenFile)
{
    expectGolden(QStringLiteral("task-hostile.golden.html"), hostileTaskReport());
}

// A browser's parser sees no element or attribute that came from a title, status, finding
// or asset path an agent wrote.
TEST(ReportDocuments, HostileTextInjectsNothing)
{
    const auto hostile = parsedElements(hostileTaskReport(), u("task"));
    ASSERT_TRUE(hostile.has_value());
    expectNothingInjected(*hostile, "task report");
    // The hostile shots left one figure with one shot; every other shot stays.
    EXPECT_EQ(countOf(*hostile, u("img")), 3);
    // The three figures are the video, the before and after pair, and the figure that kept one
    // shot. The three images are the two of the pair and that single one.
    EXPECT_EQ(countOf(*hostile, u("figure")), 3);
    EXPECT_EQ(countOf(*hostile, u("script")), 0);

    // Text alone changes nothing of the structure: the same report with plain words has the
    // same elements with the same attributes.
    const auto hostileText = parsedElements(
        ReportHTML::taskReport(kHostileText, kHostileText, taskSections(kHostileText, kHostileStatus), {1, 1, 0, 1, 0},
                               kHostileText, u("en")),
        u("task-text"));
    // "timeout" and the hostile status get different classes, but shape leaves values out, so the
    // two pages must still agree.
    const auto plain = parsedElements(
        ReportHTML::taskReport(u("x"), u("x"), taskSections(u("x"), u("timeout")), {1, 1, 0, 1, 0}, u("x"), u("en")), u("plain"));
    ASSERT_TRUE(hostileText && plain);
    // Joined with line breaks so that a failure shows which elements differ.
    EXPECT_EQ(shape(*hostileText).join(u("\n")).toStdString(), shape(*plain).join(u("\n")).toStdString());

    const auto reviewed = parsedElements(ReportHTML::reviewedWorkReport(hostileManifest(), u("Fallback")), u("reviewed"));
    ASSERT_TRUE(reviewed.has_value());
    expectNothingInjected(*reviewed, "reviewed-work report");
    EXPECT_EQ(countOf(*reviewed, u("script")), 0);
    // Before and after of the first answer, and the kept bottom shot; the video, but not its
    // remote poster.
    EXPECT_EQ(countOf(*reviewed, u("img")), 3);
    EXPECT_EQ(countOf(*reviewed, u("video")), 1);
    for (const Element& e : *reviewed) {
        if (e.tag == u("video"))
            EXPECT_EQ(e.attributes.size(), 3);
    }
}

// The browser goes by either name depending on the distribution. An empty result means that
// neither is on the PATH.
QString chromium()
{
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Runs headless Chromium on the file with the arguments; its standard output.
std::optional<QByteArray> runChromium(const QString& program, const QStringList& arguments)
{
    QProcess browser;
    // A profile of its own keeps the run apart from a browser the user has open, which could
    // otherwise take over the request and leave no output here.
    const QString profile = makeTempDir(u("report-chromium-profile"));
    browser.start(program, QStringList{u("--headless=new"), u("--no-sandbox"), u("--disable-gpu"), u("--no-first-run"),
                                       u("--user-data-dir=") + profile, u("--hide-scrollbars")}
                               + arguments);
    // Also false when the program cannot be started. After three minutes the browser is killed and
    // given ten seconds to end, so that no running process is left behind. The exit code is not
    // looked at; callers judge the page text and the picture.
    if (!browser.waitForFinished(180'000)) {
        browser.kill();
        browser.waitForFinished(10'000);
        return std::nullopt;
    }
    return browser.readAllStandardOutput();
}

// The documents load in a real browser, which builds the DOM the parser saw; the pictures
// land in build/e2e to be looked at.
TEST(ReportDocuments, ChromiumLoadsBothDocuments)
{
    const QString program = chromium();
    if (program.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it): the documents were not loaded in a browser";
    const QString folder = makeTempDir(u("report-chromium"));
    // The shots the documents name, so the pictures show them: a small checkered frame.
    const QByteArray frame = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAKAAAABkCAIAAACO1KzYAAABDklEQVR42u3coQ0AIAxFwe7OcGyBQODZoDtUVDSX4H/yzjbEua/89l/lZ7dnN4QGLDRgoQEDBmwXsF3AdgEDFhqw0ICFBmwXsF3AdgEDFhqw0ICFBgy4FVis2buAAQsNWGjAgAHbBWwXsF3AgIUGLDRgoQHbBWwXsF3AgIUGLDRgoQED7gUWy1Wl0ICFBgwYsF3AdgHbBQxYaMBCAxYasF3AdgHbBQxYaMBCAxYaMGDAdv2TZddVpV3AgIUGLDRgoQHbBWwXsF3AgIUGLDRgoQHbBWwXsF3AgIUGLDRgof2TBclVpV3AdgHbBQxYaMBCAxYasF3AdgHbBQxYaMBCAxYaMGDAdgHbBQxY6NG7CeHUgCkfX1meAAAAAElFTkSuQmCC");
    // The names match the paths in the reports, quotes included, since a Linux file name may hold
    // them. The pages are written to the same folder, so the relative addresses lead to these
    // files once the browser has undone the escaping.
    for (const char* shot : {"run-1/b.png", "run-1/a.png", "run-1/shot\" onerror=\"alert(1).png", "shots/before.png",
                             "shots/after\" onerror=\"alert(1).png", "shots/home.png"})
        writeFile(folder + u("/") + QString::fromUtf8(shot), frame);
    const QString pictures = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/build/e2e");
    QDir().mkpath(pictures);

    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(u(":/i18n/model_uk.qm")));
    struct Document {
        const char* name;
        QString html;
        // Text that has to appear in the loaded page. For the Ukrainian page it also proves that
        // the translation was in force.
        const char* mustShow;
        int images;
    };
    std::vector<Document> documents{
        {"report-task-en", hostileTaskReport(), "One task · one report", 3},
        {"report-reviewed-en", ReportHTML::reviewedWorkReport(hostileManifest(), u("Fallback")), "Work finished · reviewed", 3},
    };
    // The translator is installed only after both English pages have been built and is removed
    // right after the Ukrainian one. Moving a build across these lines changes its language.
    ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
    std::vector<ReportHTML::ItemSection> plain = taskSections(u("Вхід через пошту"), u("pass"));
    documents.push_back({"report-task-uk",
                         ReportHTML::taskReport(u("Новий вхід"), u("Крамниця"), plain, {1, 1, 0, 2, 0}, u("Сьогодні, 10:00"), u("uk")),
                         "Одна задача · один звіт", 2});
    QCoreApplication::removeTranslator(&ukrainian);

    for (const Document& d : documents) {
        const QString file = folder + u("/") + QString::fromLatin1(d.name) + u(".html");
        writeFile(file, d.html.toUtf8());
        // The dump is the page after parsing, written out as markup. Hostile text in it still
        // reads &lt;script, so the search for "<script" finds real elements only.
        const auto dom = runChromium(program, {u("--dump-dom"), QUrl::fromLocalFile(file).toString()});
        ASSERT_TRUE(dom.has_value()) << d.name << ": chromium did not finish";
        const QString text = QString::fromUtf8(*dom);
        EXPECT_TRUE(text.contains(QString::fromUtf8(d.mustShow))) << d.name << ": " << text.left(400).toStdString();
        EXPECT_FALSE(text.contains(u("<script"))) << d.name;
        EXPECT_FALSE(text.contains(u("<iframe"))) << d.name;
        EXPECT_EQ(text.count(u("<img ")), d.images) << d.name;
        const QString picture = pictures + u("/") + QString::fromLatin1(d.name) + u(".png");
        // The folder outlives a run, so an old picture would satisfy the size check below even if
        // this run drew nothing.
        QFile::remove(picture);
        // The window is tall because the picture covers the window and not the whole length of the
        // page.
        ASSERT_TRUE(runChromium(program, {u("--screenshot=") + picture, u("--window-size=1000,2200"),
                                          QUrl::fromLocalFile(file).toString()})
                        .has_value())
            << d.name;
        EXPECT_TRUE(QFileInfo(picture).size() > 0) << d.name << ": no picture";
    }
}

} // namespace
} // namespace orvane::test::reportdocuments
