/*
 * Checks how a report manifest is read from JSON, written back and tied to files and folders on
 * disk. Decoding has two levels of strictness: a wrong type in most top-level keys rejects the
 * manifest, while sections and attention are merely dropped. Status words written freely in
 * English or Ukrainian are sorted into a fixed set, and that set is what gets written. The
 * remaining tests cover which file names may be opened from a report folder, and how a date and a
 * title are derived from a report's path.
 */
#include "model/common/Json.h"
#include "model/work/ReportManifest.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using Format = ReportManifest::Format;
using Status = ReportManifest::Section::Status;

// Goes through decode() from raw bytes, so the tests cover JSON parsing as well as the reading of
// keys.
std::optional<ReportManifest> decodedManifest(const char* text) { return ReportManifest::decode(QByteArray(text)); }

TEST(ReportManifest, FormatIsInferredWhenAbsent)
{
    // An explicit format wins even when a video is present. Without one, or with null, a non-empty
    // video gives Video, then a non-empty items list gives Photos, and anything else gives Notes.
    // An empty video string counts as no video, so the second case falls through to its items.
    const std::pair<const char*, Format> cases[] = {
        {R"({"video": "demo.mp4"})", Format::Video},
        {R"({"video": "", "items": [{"before": "b.png", "after": "a.png"}]})", Format::Photos},
        {R"({"items": [{"caption": "x", "before": "b.png", "after": "a.png"}]})", Format::Photos},
        {R"({})", Format::Notes},
        {R"({"items": []})", Format::Notes},
        {R"({"format": null, "video": "v.mp4"})", Format::Video},
        {R"({"format": "notes", "video": "v.mp4"})", Format::Notes},
    };
    for (const auto& [text, format] : cases) {
        const auto m = decodedManifest(text);
        ASSERT_TRUE(m) << text;
        EXPECT_EQ(m->format, format) << text;
    }
}

TEST(ReportManifest, StrictKeysFailTheWholeManifest)
{
    // Format names are matched with their case, and one bad entry in items, even a null, rejects
    // the manifest rather than being skipped. The root has to be an object.
    const char* cases[] = {
        "[]",
        R"({"format": "slides"})",
        R"({"format": 1})",
        R"({"format": "Photos"})",
        R"({"title": 3})",
        R"({"body": {}})",
        R"({"items": "before.png"})",
        R"({"items": [{"caption": 3}]})",
        R"({"items": [{"before": "b.png"}, 4]})",
        R"({"items": [null]})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(decodedManifest(text)) << text;
}

TEST(ReportManifest, SectionsAreLenient)
{
    // A malformed sections value loses only the sections.
    for (const char* text : {R"({"summary": "s", "sections": "1. done"})", R"({"summary": "s", "sections": [{"status": "done"}, 3]})"}) {
        // The status object before the 3 is valid, but the list is still dropped whole: sections
        // are not salvaged one by one.
        const auto m = decodedManifest(text);
        ASSERT_TRUE(m) << text;
        EXPECT_FALSE(m->sections) << text;
        EXPECT_EQ(m->summary, "s");
    }
    // Inside a section every key is lenient on its own.
    const auto m = decodedManifest(R"({"sections": [{"ref": 1, "title": "T", "status": 5, "body": ["x"], "items": [{"caption": 2}]},
                                             {"ref": "2", "status": "Частково зроблено", "items": [{"before": "b.png"}]}]})");
    // The ASSERTs stop the test before an absent value is dereferenced or a missing section is
    // indexed.
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->sections);
    ASSERT_EQ(m->sections->size(), 2u);
    const auto& first = m->sections->at(0);
    // A number is not turned into text: ref 1 reads as absent rather than as "1".
    EXPECT_EQ(first.ref, std::nullopt);
    EXPECT_EQ(first.title, "T");
    EXPECT_EQ(first.status, Status::Unknown);
    EXPECT_EQ(first.body, std::nullopt);
    // The caption of the wrong type costs this section its whole items list, where the same
    // mistake in the top-level items would reject the manifest.
    EXPECT_EQ(first.items, std::nullopt);
    const auto& second = m->sections->at(1);
    EXPECT_EQ(second.ref, "2");
    EXPECT_EQ(second.status, Status::Partial);
    ASSERT_TRUE(second.items);
    EXPECT_EQ(second.items->at(0).before, "b.png");
}

TEST(ReportManifest, SectionStatusWords)
{
    // Case and surrounding blanks do not matter, and whole phrases are understood as well as the
    // exact words. Partial wins over done: "partially done" is Partial. A negation turns done into
    // NotClosed, but turns blocked into Unknown, since not being blocked does not say the work is
    // finished. A negation counts within its own clause: in "not blocked, done" the second clause
    // still gives Closed, whereas "done? no" takes the answer back.
    const std::pair<const char*, Status> cases[] = {
        {"closed", Status::Closed},
        {"  closed\t", Status::Closed},
        {"CLOSED", Status::Closed},
        {"not_closed", Status::NotClosed},
        {"n/a", Status::NotApplicable},
        {"Not applicable", Status::NotApplicable},
        {"Не закрито", Status::NotClosed},
        {"не зроблено", Status::NotClosed},
        {"done", Status::Closed},
        {"Зроблено", Status::Closed},
        {"Закрито", Status::Closed},
        {"Blocked by the API", Status::Blocked},
        {"заблоковано", Status::Blocked},
        {"Частково зроблено", Status::Partial},
        {"partially done", Status::Partial},
        {"Partly", Status::Partial},
        {"No verdict", Status::Unknown},
        {"", Status::Unknown},
        {"working on it", Status::Unknown},
        // Negations never read as done or blocked.
        {"Not closed", Status::NotClosed},
        {"not done", Status::NotClosed},
        {"not done yet", Status::NotClosed},
        {"undone", Status::NotClosed},
        {"unclosed", Status::NotClosed},
        {"unfinished", Status::NotClosed},
        {"incomplete", Status::NotClosed},
        {"still open", Status::NotClosed},
        {"isn't done", Status::NotClosed},
        {"wasn’t closed", Status::NotClosed},
        {"незакрито", Status::NotClosed},
        {"not blocked", Status::Unknown},
        {"unblocked", Status::Unknown},
        {"не заблоковано", Status::Unknown},
        {"not sure", Status::Unknown},
        // Failure in other words than "not".
        {"never done", Status::NotClosed},
        {"nothing done yet", Status::NotClosed},
        {"to be done", Status::NotClosed},
        {"yet to be closed", Status::NotClosed},
        {"failed to close", Status::NotClosed},
        {"done? no", Status::NotClosed},
        {"Closed? Nope.", Status::NotClosed},
        {"нічого не зроблено", Status::NotClosed},
        {"ніколи не закривали", Status::NotClosed},
        {"зроблено? ні", Status::NotClosed},
        // A negation in another clause leaves the point alone.
        {"done, no regressions", Status::Closed},
        {"Зроблено, нічого не зламано", Status::Closed},
        {"Blocked: no API key", Status::Blocked},
        {"not blocked, done", Status::Closed},
    };
    for (const auto& [word, status] : cases) {
        // The words include Cyrillic and a typographic apostrophe, so the bytes have to be read as
        // UTF-8.
        QJsonObject section{{"status", QString::fromUtf8(word)}};
        const auto s = ReportManifest::Section::fromJson(section);
        ASSERT_TRUE(s) << word;
        EXPECT_EQ(s->status, status) << word;
    }
    // An absent status and a status of another type are unknown; a section that is not an
    // object is not a section.
    EXPECT_EQ(ReportManifest::Section::fromJson(QJsonObject{})->status, Status::Unknown);
    // The right word is not enough when it stands outside an object.
    EXPECT_FALSE(ReportManifest::Section::fromJson(QJsonValue("closed")));
    // Line breaks are not trimmed, so the raw text no longer matches exactly.
    EXPECT_EQ(ReportManifest::Section::fromJson(QJsonObject{{"status", "n/a\n"}})->status, Status::NotApplicable);
}

TEST(ReportManifest, StatusTitles)
{
    // These are the titles for people to read; the JSON uses other words, such as "closed" for
    // Status::Closed.
    EXPECT_EQ(ReportManifest::Section::statusTitle(Status::Partial), "Partly");
    EXPECT_EQ(ReportManifest::Section::statusTitle(Status::NotClosed), "Not closed");
    EXPECT_EQ(ReportManifest::Section::statusTitle(Status::NotApplicable), "Not applicable");
    EXPECT_EQ(ReportManifest::Section::statusTitle(Status::Unknown), "No verdict");
}

TEST(ReportManifest, AttentionIsAListOrOneText)
{
    // One text becomes a list of one, and an empty text counts as absent. An empty list stays
    // present and empty. One entry of the wrong type drops the whole list, but the manifest itself
    // is still read.
    const std::pair<const char*, std::optional<std::vector<QString>>> cases[] = {
        {R"({"attention": "Check the colours"})", std::vector<QString>{"Check the colours"}},
        {R"({"attention": ""})", std::nullopt},
        {R"({"attention": 3})", std::nullopt},
        {R"({"attention": null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"attention": ["a", "b"]})", std::vector<QString>{"a", "b"}},
        {R"({"attention": ["a", 2]})", std::nullopt},
        {R"({"attention": []})", std::vector<QString>{}},
    };
    for (const auto& [text, attention] : cases) {
        const auto m = decodedManifest(text);
        ASSERT_TRUE(m) << text;
        EXPECT_EQ(m->attention, attention) << text;
    }
}

TEST(ReportManifest, HasContent)
{
    // Content means a non-empty summary, body or video, or at least one item or section. An item
    // or section counts even when it is an empty object. Title, poster, attention, language and
    // format only describe a report, so a manifest with just those has nothing to show.
    const std::pair<const char*, bool> cases[] = {
        {R"({})", false},
        {R"({"title": "T", "poster": "p.png", "attention": ["a"], "language": "en", "format": "video"})", false},
        {R"({"summary": ""})", false},
        {R"({"summary": "Nothing to show: the screen needs a device."})", true},
        {R"({"body": "text"})", true},
        {R"({"video": "v.mp4"})", true},
        {R"({"items": [{}]})", true},
        {R"({"sections": []})", false},
        {R"({"sections": [{}]})", true},
    };
    for (const auto& [text, content] : cases) {
        const auto m = decodedManifest(text);
        ASSERT_TRUE(m) << text;
        EXPECT_EQ(m->hasContent(), content) << text;
    }
}

TEST(ReportManifest, EncodesWhatIsPresentAndRoundTrips)
{
    // The input is deliberately not in the written form: it has no format, a single text for
    // attention, a capitalised status and an unknown key. Writing it normalises all four.
    const auto m = decodedManifest(R"({"video": "demo.mp4", "attention": "Look", "items": [{"caption": "c", "after": "a.png"}],
                               "sections": [{"ref": "1", "status": "Done", "items": []}], "unknown": true})");
    ASSERT_TRUE(m);
    const QJsonObject written = m->toJson();
    EXPECT_EQ(written.value("format"), "video"); // the inferred format is written
    // A single text is written back as a list, so later readers meet one shape.
    EXPECT_EQ(written.value("attention"), QJsonArray{"Look"});
    EXPECT_FALSE(written.contains("title"));
    EXPECT_FALSE(written.contains("unknown"));
    EXPECT_EQ(written.value("items"), (QJsonArray{QJsonObject{{"caption", "c"}, {"after", "a.png"}}}));
    // "Done" is written as "closed", the fixed word for its status, so the original wording is
    // lost. The empty items list is kept, because present but empty differs from absent.
    EXPECT_EQ(written.value("sections"), (QJsonArray{QJsonObject{{"ref", "1"}, {"status", "closed"}, {"items", QJsonArray{}}}}));
    // Nothing more is lost once the manifest is in the written form: reading it again gives an
    // equal value.
    EXPECT_EQ(ReportManifest::fromJson(written), m);

    // The minimal manifest writes its format and nothing else.
    EXPECT_EQ(ReportManifest{}.toJson(), (QJsonObject{{"format", "notes"}}));
}

TEST(ReportManifest, FileNamesResolveOnlyInsideTheReportFolder)
{
    // The report folder is a subfolder of the temporary one, which leaves room for a file next to
    // it that names must not be able to reach.
    const QString root = test::makeTempDir("report-files");
    const QString folder = root + "/run";
    QDir().mkpath(folder + "/shots");
    test::writeFile(folder + "/before-1.png", "png");
    test::writeFile(folder + "/shots/after-1.png", "png");
    test::writeFile(root + "/secret.txt", "key");
    // One link leads out of the report folder and the other stays inside. What counts is where a
    // link ends, not where it lies.
    QFile::link(root + "/secret.txt", folder + "/linked.png");
    QFile::link(folder + "/before-1.png", folder + "/alias.png");

    // Resolved paths come back canonical, so the expectation has to start from the canonical
    // folder too; the temporary directory may itself be reached through a link.
    const QString canonical = QDir(folder).canonicalPath();
    EXPECT_EQ(ReportManifest::resolveFile(folder, "before-1.png"), canonical + "/before-1.png");
    EXPECT_EQ(ReportManifest::resolveFile(folder, "shots/after-1.png"), canonical + "/shots/after-1.png");
    // The result is the target of the link, not the name that was asked for.
    EXPECT_EQ(ReportManifest::resolveFile(folder, "alias.png"), canonical + "/before-1.png");
    // Refused are climbing out directly or through a subfolder, absolute paths, a link that leads
    // outside, a missing file, an empty name and the folder itself. The last name ends in a null
    // character, at which a C string would stop and so match the real before-1.png.
    for (const QString& name : {QString("../secret.txt"), QString("shots/../../secret.txt"), root + "/secret.txt",
                                QString("linked.png"), QString("missing.png"), QString(""), QString("."),
                                QString("before-1.png") + QChar(0)}) {
        EXPECT_EQ(ReportManifest::resolveFile(folder, name), std::nullopt) << name.toStdString();
    }
    // A folder that does not exist has no canonical path, so no name resolves in it.
    EXPECT_EQ(ReportManifest::resolveFile(root + "/nowhere", "before-1.png"), std::nullopt);
}

// ---- report titles and folder stamps -------------------------------------------------

TEST(ReportFolderStamp, Parsing)
{
    const QTimeZone zone("Europe/Kyiv");
    // The name splits into a date, a time of four digits and the rest. The result pairs the moment
    // in the given zone with that rest.
    const auto stamp = ReportManifest::parseFolderStamp("2025-03-14-0930-login-fix", zone);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->first, QDateTime(QDate(2025, 3, 14), QTime(9, 30), zone));
    EXPECT_EQ(stamp->second, "login-fix");
    // Only the dash after the time separates the two parts; later dashes belong to the rest.
    EXPECT_EQ(ReportManifest::parseFolderStamp("2025-03-14-0930-fix-the-login", zone)->second, "fix-the-login");
    // The rest may be empty, but the dash before it is required: the same name without it is
    // refused below.
    EXPECT_EQ(ReportManifest::parseFolderStamp("2025-03-14-0930-", zone)->second, "");

    // Each part needs its full number of digits, and the values must exist: month 13, 30 February,
    // minute 60 and hour 25 are refused rather than rolled over into the next month, hour or day.
    for (const char* name : {"2025-3-14-0930-x", "2025-03-14-930-x", "2025-03-14-0930", "20a5-03-14-0930-x",
                             "2025-0x-14-0930-x", "2025-03-14-09x0-x", "2025-13-14-0930-x", "2025-02-30-0930-x",
                             "2025-03-14-2460-x", "2025-03-14-2530-x", "", "artifacts"}) {
        EXPECT_FALSE(ReportManifest::parseFolderStamp(name, zone)) << name;
    }
}

TEST(ReportFolderStamp, DatesAreLocalToTheZone)
{
    const QTimeZone kyiv("Europe/Kyiv");
    // Takes the path of the report file and reads the stamp from the folder that holds it.
    const auto date = ReportManifest::folderStamp("/p/artifacts/2025-03-14-0930-login-fix/index.html", kyiv);
    ASSERT_TRUE(date);
    // Kyiv is two hours ahead of UTC in mid-March, before summer time begins, so 09:30 there is
    // 07:30 UTC.
    EXPECT_EQ(date->toUTC(), QDateTime(QDate(2025, 3, 14), QTime(7, 30), QTimeZone::utc()));
    // A wall time the clocks skip over moves forward by the change, and is still a date.
    EXPECT_EQ(ReportManifest::folderStamp("/p/2025-03-30-0330-x/index.html", kyiv),
              QDateTime(QDate(2025, 3, 30), QTime(4, 30), kyiv));
    // Neither a file name without a stamp nor a bare name with no folder gives a date.
    EXPECT_FALSE(ReportManifest::folderStamp("/p/artifacts/summary_report.html", kyiv));
    EXPECT_FALSE(ReportManifest::folderStamp("index.html", kyiv));
    // A chat run's report folder as the engine once named it: the run's start in milliseconds.
    EXPECT_EQ(ReportManifest::folderStamp("/s/reports/chat-6ff23457-bbf4-4ce1-bc72-51460a9c3d2e-1767225600000/index.html", kyiv),
              QDateTime(QDate(2026, 1, 1), QTime(2, 0), kyiv));
    // The milliseconds are accepted only after a complete UUID. Here the identifier is cut short,
    // so the number at the end is not read as a time.
    EXPECT_FALSE(ReportManifest::folderStamp("/s/reports/chat-6ff23457-bbf4-1767225600000/index.html", kyiv));
}

TEST(ReportFolderStamp, DisplayTitles)
{
    const QTimeZone zone("Europe/Kyiv");
    // For index.html the title comes from the folder, and for other .html files directly in an
    // artifacts folder from the file name, with the case of both ignored. A leading stamp is
    // removed, dashes and underscores become spaces and the first letter is capitalised, even "é".
    // If nothing is left, as with "__" or a stamp with no rest, the plain file name is shown.
    // Other files, such as page.htm, keep their names.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/artifacts/2025-03-14-0930-login-fix/index.html", "Login fix"},
        {"/p/artifacts/summary_report.html", "Summary report"},
        {"/s/reports/2027-01-01-1147-add-a-note-to-the-readme/index.html", "Add a note to the readme"},
        {"/s/reports/chat-6ff23457-bbf4-4ce1-bc72-51460a9c3d2e-1767225600000/index.html", "Chat report"},
        {"/s/reports/chat-6ff23457-bbf4/index.html", "Chat 6ff23457 bbf4"},
        {"/p/notes/REPORT.md", "REPORT.md"},
        {"/p/run/INDEX.HTML", "Run"},
        {"/p/artifacts/2025-03-14-0930-/index.html", "index.html"},
        {"/p/ARTIFACTS/2025-03-14-0930-x.html", "X"},
        {"/p/Artifacts/2025-03-14-0930-dark_mode.html", "Dark mode"},
        {"/p/artifacts/.html", ".html"},
        {"/p/__/index.html", "index.html"},
        {"/p/étude-one/index.html", "Étude one"},
        {"index.html", "index.html"},
        {"/p/run/page.htm", "page.htm"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ReportManifest::displayTitle(QString::fromUtf8(path), zone), QString::fromUtf8(title)) << path;
}

} // namespace

// The report Codex writes of a task through the engine (the fixture the engine's own test
// compares with) reads as notes with its title, summary and body.
TEST(ReportManifest, TheEnginesCodexReportReadsAsNotes)
{
    // The fixture is found through the environment variable ORVANE_SOURCE_DIR, so the test needs
    // it to point at the root of the source tree.
    const QByteArray bytes =
        orvane::test::readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/report-codex.json"));
    const auto manifest = ReportManifest::decode(bytes);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->format, ReportManifest::Format::Notes);
    EXPECT_EQ(manifest->language, QStringLiteral("Ukrainian"));
    EXPECT_EQ(manifest->title, QStringLiteral("Нотатки"));
    EXPECT_EQ(manifest->summary, QStringLiteral("Написано нотатки."));
    EXPECT_EQ(manifest->body, QStringLiteral("## Що зроблено\n\nНотатки."));
    EXPECT_TRUE(manifest->hasContent());
}
