/*
 * Checks the report, verification and instruction sections of the inspector as a user would see
 * them: texts, marks, enabled buttons and the port calls that clicks lead to. The fixture puts a
 * product and a chat on screen, which starts an inspection, and the test hands back the answer
 * itself through the scripted neighbours. Evidence reaches the verification section by that road,
 * while report rows come from the chat's session binding plus files that are read in the
 * background. Changes of the stores or the port are therefore checked at once, and whatever
 * depends on those files is waited for.
 */
#include "inspector/InspectorTestSupport.h"

#include "core/Route.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/TimeWords.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/reports/ChatReportPort.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/reports/ReportsSections.h"

#include <QSet>
#include <QTest>

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Section = ProductInspector::Section;
using reportslook::Glyph;

// Answers from plain sets that the test fills, and records each request and each opening in call
// order, so a test can check exactly what a click passed on.
class FakeReportPort final : public ChatReportPort {
public:
    struct Opened {
        QUuid product;
        QString path;
        QString title;
    };
    [[nodiscard]] bool generating(const QUuid& id) const override { return generatingIDs.contains(id); }
    [[nodiscard]] bool stale(const QUuid& id) const override { return staleIDs.contains(id); }
    void request(const QUuid& id) override { requested.append(id); }
    void open(const QUuid& product, const QString& path, const QString& title) override
    {
        opened.push_back({product, path, title});
    }
    // Changes the set and tells the listeners in one step. The stale set has no such helper: after
    // touching it a test must emit changed() itself.
    void setGenerating(const QUuid& id, bool on)
    {
        // QSet's insert gives an iterator and its remove gives a bool; the casts to void give both
        // branches one type, which the conditional operator needs.
        on ? (void)generatingIDs.insert(id) : (void)generatingIDs.remove(id);
        emit changed();
    }
    QSet<QUuid> generatingIDs;
    QSet<QUuid> staleIDs;
    QList<QUuid> requested;
    std::vector<Opened> opened;
};

// Only the report port matters here, so the other calls do nothing. The port may be null, which
// stands for an inspector without the chats' reports.
class ReportViewNeighbours final : public InspectorViewNeighbours {
public:
    explicit ReportViewNeighbours(ChatReportPort* port)
        : m_port(port)
    {
    }
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
    [[nodiscard]] ChatReportPort* chatReports() override { return m_port; }

private:
    // Borrowed, not owned: the port has to outlive this object.
    ChatReportPort* m_port;
};

// An empty note is a case of its own: the section then makes no note text at all.
EvidenceCriterion criterion(const QString& name, CriterionStatus status, const QString& note = {})
{
    EvidenceCriterion c;
    c.criterion = name;
    c.status = status;
    c.note = note;
    c.command = u"make test"_s;
    return c;
}

// Holds everything a section needs, but builds no section: each test makes its own, before or
// after the chat has its data, depending on what it wants to see change.
class ReportsSectionsTest : public ::testing::Test {
protected:
    ReportsSectionsTest()
        : app(QStringLiteral("reports"))
        , model(*app.model)
        , views(&port)
        , inspector(model, neighbours)
        , words(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc(), [] { return kNow; })
        , root(makeTempDir(u"reports-root"_s))
    {
        // With so long a pause no further read comes by itself during a test. A test that needs
        // another one sets the pause to 0 first.
        inspector.setReadPause(1000 * 3600);
    }

    InspectorSectionContext context() { return {inspector, views}; }
    // Returns once an inspection is waiting for its answer. Call it before answerWith whenever an
    // earlier answer has already used up the waiting one.
    bool waitForNextRead()
    {
        return waitFor("the next read", [&] { return !neighbours.inspections.empty(); });
    }

    // The product on screen with a chat of its own that has a Claude session.
    Chat showChat(const std::vector<QString>& reportPaths = {})
    {
        // Filled in here, so tests that use the product's id must call showChat first.
        product = model.products().createProduct(u"P"_s, {}, {});
        model.setRoute(Route::product(product.id));
        const Chat chat = model.conversations().createChat(product.id);
        model.conversations().renameChat(chat.id, u"Fix the <b>login</b> & more"_s);
        model.conversations().setOpenChat(chat.id, product.id);
        setReports(chat.id, reportPaths);
        // Comes last, so that the inspection it starts finds the route, the open chat and the
        // session already in place.
        inspector.setOnScreen(true);
        // Read again from the store, because the local copy was taken before the renaming and
        // lacks the new title.
        return *model.conversations().chat(chat.id);
    }
    // Builds a whole binding on each call, so callers pass the full list of paths, oldest first,
    // and not only the added ones.
    void setReports(const QUuid& chatID, const std::vector<QString>& paths)
    {
        ChatSessionBinding binding;
        binding.projectPath = root;
        binding.claudeSessionID = u"s-1"_s;
        binding.reportPaths = paths;
        model.conversations().setSession(binding, chatID);
    }
    // The folder's name is test data too: "2025-03-01-0930-login-fix" gives a row both its words,
    // "Login fix", and its time, 09:30 on 1 March.
    QString report(const QString& folder)
    {
        QDir().mkpath(root + u'/' + folder);
        const QString path = root + u'/' + folder + u"/index.html"_s;
        writeFile(path, "<html></html>");
        return path;
    }
    // Ends the inspection that is waiting. Passing std::nullopt gives a read without evidence,
    // which is enough when a test only needs a read to end.
    void answerWith(std::optional<Evidence> evidence)
    {
        ChatInspectorSnapshot snap = snapshotOf(root, {});
        snap.evidence = std::move(evidence);
        neighbours.answerInspection(snap);
    }
    // Lines are broken by width, so shownLines() and cut() mean something only after the widget
    // has a size and its layout events have run.
    static void lay(QWidget& widget)
    {
        widget.resize(266, 800);
        widget.show();
        QCoreApplication::processEvents();
    }
    static QStringList titles(const ReportsSection& section)
    {
        QStringList out;
        for (const ReportRow* row : section.rows())
            out.append(row->facts().title);
        return out;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The model refers into app, the views keep the address of port, and the inspector
    // uses both the model and the neighbours.
    SheetModel app;
    AppModel& model;
    ScriptedInspectorNeighbours neighbours;
    FakeReportPort port;
    ReportViewNeighbours views;
    ProductInspector inspector;
    // A fixed clock, UTC and British English keep "Today" and "Yesterday" the same on any machine
    // and any day.
    TimeWords words;
    QString root;
    Product product;
};

// The header and the dot follow the overall verdict; each criterion has its own mark.
TEST_F(ReportsSectionsTest, VerificationTellsTheVerdictAndEachCheck)
{
    showChat();
    VerificationSection section(context());
    // Each pass of the loop below uses up one inspection, so the next has to follow without a
    // pause.
    inspector.setReadPause(0);
    struct Case {
        CriterionStatus status;
        QString header;
        Glyph glyph;
        const kit::ThemeColor& color;
    };
    namespace palette = reportslook::palette;  // NOLINT
    const std::vector<Case> cases = {
        {CriterionStatus::Pass, u"All checks passed"_s, Glyph::CheckmarkCircleFill, palette::green()},
        {CriterionStatus::Fail, u"Checks need attention"_s, Glyph::XmarkCircleFill, palette::red()},
        {CriterionStatus::Inconclusive, u"Checks are inconclusive"_s, Glyph::QuestionmarkCircleFill, palette::amber()},
        {CriterionStatus::Skipped, u"Checks were skipped"_s, Glyph::MinusCircleFill, palette::muted()},
        {CriterionStatus::Unknown, u"Verification result"_s, Glyph::CircleDotted, palette::muted()},
    };
    for (const Case& c : cases) {
        Evidence evidence;
        evidence.overallStatus = c.status;
        // The second check passes in every case. With an overall Fail the header must still read
        // "Checks need attention", so it can't be taken from the last criterion.
        evidence.criteria = {criterion(u"Unit tests"_s, c.status, u"12 passed"_s), criterion(u"Lint"_s, CriterionStatus::Pass)};
        ASSERT_TRUE(waitForNextRead());
        answerWith(evidence);
        EXPECT_EQ(section.headerText(), c.header);
        EXPECT_EQ(section.headerGlyph(), c.glyph);
        EXPECT_EQ(section.dotColor(), c.color.now());
        // Each pair holds the name's text and the note's text; the second pointer is null when the
        // note is empty.
        const auto texts = section.criterionTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].first->text(), u"Unit tests"_s);
        ASSERT_NE(texts[0].second, nullptr);
        EXPECT_EQ(texts[0].second->text(), u"12 passed"_s);
        EXPECT_EQ(texts[1].second, nullptr) << "an empty note shows only the name";
    }
}

// Names keep to two lines and notes to three, cut with an ellipsis, the whole text in the
// tooltip; markup is shown as typed.
TEST_F(ReportsSectionsTest, CriterionNamesAndNotesAreClamped)
{
    showChat();
    VerificationSection section(context());
    Evidence evidence;
    evidence.overallStatus = CriterionStatus::Fail;
    // About 210 characters, far more than two lines hold at the width that lay() sets; the note
    // below, at nearly 490, likewise overruns its three lines.
    const QString longName = u"<b>The end-to-end road</b> "_s + QString(u"through every screen and sheet "_s).repeated(6);
    const QString longNote = QString(u"expected the grid to show twelve cards but it showed eleven; "_s).repeated(8);
    evidence.criteria = {criterion(longName, CriterionStatus::Fail, longNote)};
    answerWith(evidence);
    lay(section);
    const auto texts = section.criterionTexts();
    ASSERT_EQ(texts.size(), 1u);
    const QStringList name = texts[0].first->shownLines();
    ASSERT_EQ(name.size(), 2);
    EXPECT_TRUE(name[0].startsWith(u"<b>The end-to-end road</b>"_s));
    EXPECT_TRUE(name[1].endsWith(u"…"_s));
    EXPECT_EQ(texts[0].first->toolTip(), longName);
    const QStringList note = texts[0].second->shownLines();
    EXPECT_EQ(note.size(), 3);
    EXPECT_TRUE(texts[0].second->cut());
}

// Unknown without criteria shows no section; unknown with criteria does.
TEST_F(ReportsSectionsTest, ThePanelShowsVerificationOnlyWithSomethingToTell)
{
    showChat();
    // The panel has an inspector and neighbours of its own, so the fixture's pause and answerWith
    // don't reach them. It shares only the model and the port.
    InspectorPanel panel(model, std::make_unique<ScriptedInspectorNeighbours>(),
                         std::make_unique<ReportViewNeighbours>(&port));
    panel.inspector().setReadPause(1000 * 3600);
    panel.show();
    // The panel took ownership of the neighbours, so the test gets back to them through the
    // inspector. The cast holds because exactly this type was passed in above.
    auto& scripted = static_cast<ScriptedInspectorNeighbours&>(panel.inspector().neighbours());
    const auto shows = [&](Section s) {
        const auto shown = panel.shownSections();
        return std::find(shown.begin(), shown.end(), s) != shown.end();
    };
    ASSERT_FALSE(scripted.inspections.empty());
    ChatInspectorSnapshot snap = snapshotOf(root, {});
    // Evidence that is present but says nothing: the status is unknown and there are no criteria.
    // The section must look at the content, not just at whether evidence exists.
    snap.evidence = Evidence{};
    scripted.answerInspection(snap);
    EXPECT_FALSE(shows(Section::Verification));
    EXPECT_TRUE(shows(Section::Reports));
    // Opens the gap for a single read and closes it again once that read is waiting, so the answer
    // below is not followed at once by another inspection.
    panel.inspector().setReadPause(0);
    ASSERT_TRUE(waitFor("the next read", [&] { return !scripted.inspections.empty(); }));
    panel.inspector().setReadPause(1000 * 3600);
    // The overall status stays unknown. One passed and one skipped check make the section appear,
    // yet the header must not work out a verdict from them.
    snap.evidence->criteria = {criterion(u"a"_s, CriterionStatus::Pass), criterion(u"b"_s, CriterionStatus::Skipped)};
    scripted.answerInspection(snap);
    EXPECT_TRUE(shows(Section::Verification));
    auto* verification = static_cast<VerificationSection*>(panel.section(Section::Verification));
    EXPECT_EQ(verification->headerText(), u"Verification result"_s);
    EXPECT_EQ(verification->headerGlyph(), Glyph::CircleDotted);
}

// Without the chats' reports there is nothing to ask for or open: the section is left out.
TEST_F(ReportsSectionsTest, WithoutTheChatsThereIsNoReportSection)
{
    showChat();
    // A null port must drop the report section alone; the other two are still built.
    InspectorPanel panel(model, std::make_unique<ScriptedInspectorNeighbours>(),
                         std::make_unique<ReportViewNeighbours>(nullptr));
    EXPECT_EQ(panel.section(Section::Reports), nullptr);
    EXPECT_NE(panel.section(Section::Verification), nullptr);
    EXPECT_NE(panel.section(Section::Instructions), nullptr);
}

// Newest first: the newest is "Latest report", the older ones "Report", under a count; a
// report with a valid decision set beside it asks "Questions for you" at any position.
TEST_F(ReportsSectionsTest, ReportsListNewestFirstAndQuestionsStandOut)
{
    const QString oldest = report(u"2025-02-27-1015-first-pass"_s);
    const QString middle = report(u"2025-02-28-1700-second-pass"_s);
    const QString newest = report(u"2025-03-01-0930-login-fix"_s);
    writeFile(ReportDecisions::decisionsPath(middle), R"({"title":"Pick a colour","items":[{"id":"q","title":"Blue?"}]})");
    // A damaged set on the newest report shows that a failed read falls back to "Latest report"
    // and does not disturb the rows below it.
    writeFile(ReportDecisions::decisionsPath(newest), "{ broken");
    const Chat chat = showChat({oldest});
    ReportsSection section(context(), port, nullptr, nullptr, &words);
    // Files are looked at in the background, so the plain title counts only after the look has
    // ended; before that it would show even for a report with questions.
    ASSERT_TRUE(waitFor("the first look", [&] { return section.decisions().looksInFlight() == 0; }));
    EXPECT_EQ(titles(section), QStringList{u"Latest report"_s});
    EXPECT_EQ(section.countText(), u"1"_s);

    // Given oldest first, shown newest first: the path at index 2 becomes row 0.
    setReports(chat.id, {oldest, middle, newest});
    ASSERT_TRUE(waitFor("the questions", [&] {
        return titles(section) == QStringList{u"Latest report"_s, u"Questions for you"_s, u"Report"_s};
    }));
    EXPECT_EQ(section.countText(), u"3"_s);
    const auto rows = section.rows();
    EXPECT_EQ(rows[0]->facts().path, newest);
    EXPECT_EQ(rows[0]->glyph(), Glyph::DocRichtext) << "a broken set leaves the ordinary title";
    EXPECT_EQ(rows[1]->glyph(), Glyph::QuestionmarkBubble);
    // The clock stands on 1 March 2025, so that day's folder reads "Today", 28 February
    // "Yesterday", and 27 February is written out as a date.
    EXPECT_EQ(rows[0]->facts().subtitle, u"Login fix \u00B7 Today, 09:30"_s);
    EXPECT_EQ(rows[1]->facts().subtitle, u"Second pass \u00B7 Yesterday, 17:00"_s);
    EXPECT_EQ(rows[2]->facts().subtitle, u"First pass \u00B7 27 February, 10:15"_s);

    // Opening: under the set's title with questions, else the chat's, typed as it is.
    rows[1]->button()->click();
    // Clicked second, so it is opened[1], although its row stands above the other.
    rows[0]->button()->click();
    ASSERT_EQ(port.opened.size(), 2u);
    EXPECT_EQ(port.opened[0].path, middle);
    EXPECT_EQ(port.opened[0].title, u"Pick a colour"_s);
    EXPECT_EQ(port.opened[0].product, product.id);
    EXPECT_EQ(port.opened[1].title, u"Fix the <b>login</b> & more"_s);

    // The file is followed: a set written later turns the row, one removed turns it back.
    writeFile(ReportDecisions::decisionsPath(newest), R"({"items":[{"id":"q","title":"Ship?"}]})");
    // The inspection that showChat started has been waiting until now. The wait below relies on
    // its end making the section look at the files again; no new report path announces the change.
    answerWith(std::nullopt);
    ASSERT_TRUE(waitFor("the new questions", [&] { return titles(section).first() == u"Questions for you"_s; }));
    // The rows are fetched anew, since the list taken earlier belongs to the state before the
    // change.
    section.rows()[0]->button()->click();
    // The decisions' own title for a set that has none.
    EXPECT_EQ(port.opened.back().title, u"Decisions"_s);
}

// A report of a message in Ukrainian or Russian lies in a folder named by the message's ASCII
// words alone, cut at 40 characters: its row shows the title the report itself gives, whole
// and in its own script, with the folder's date; a report without a title of its own keeps
// the folder's. The row is described by what it does, not by its machine path.
TEST_F(ReportsSectionsTest, ARowShowsTheReportsOwnTitleInItsOwnScript)
{
    const QString ukrainian = report(u"2025-03-01-0930-readme-debian"_s);
    const QString russian = report(u"2025-02-28-1700-chat"_s);
    const QString english = report(u"2025-02-27-1015-add-a-section-to-the-readme-that-explains"_s);
    const QString untitled = report(u"2025-02-26-0800-login-fix"_s);
    const QString longTitle =
        u"Add a section to the README that explains how to install the project on Debian, which packages to install before the"_s;
    // Goes through QJsonDocument so that titles in any script are properly escaped and written as
    // UTF-8.
    const auto manifest = [](const QString& reportPath, const QString& title) {
        writeFile(ReportDecisions::manifestPath(reportPath),
                  QJsonDocument(QJsonObject{{u"format"_s, u"notes"_s}, {u"title"_s, title}, {u"body"_s, u"…"_s}}).toJson());
    };
    manifest(ukrainian, u"Додай README для Debian"_s);
    manifest(russian, u"Добавь раздел про тесты"_s);
    manifest(english, longTitle);
    // The manifest is valid JSON but has no title, so the row must fall back to the folder's
    // words, "Login fix", as if there were no manifest.
    writeFile(ReportDecisions::manifestPath(untitled), R"({"format":"notes","body":"no title"})");
    const Chat chat = showChat({untitled, english, russian, ukrainian});
    ReportsSection section(context(), port, nullptr, nullptr, &words);
    ASSERT_TRUE(waitFor("the titles", [&] {
        // The size is checked first because the row is indexed right after it. Waiting for the
        // Ukrainian title matters, as the manifests are read after the section is built.
        return section.rows().size() == 4 && section.rows()[0]->facts().subtitle.startsWith(u"Додай"_s);
    }));
    const auto rows = section.rows();
    EXPECT_EQ(rows[0]->facts().subtitle, u"Додай README для Debian \u00B7 Today, 09:30"_s);
    EXPECT_EQ(rows[1]->facts().subtitle, u"Добавь раздел про тесты \u00B7 Yesterday, 17:00"_s);
    EXPECT_EQ(rows[2]->facts().subtitle, longTitle + u" \u00B7 27 February, 10:15"_s);
    EXPECT_EQ(rows[3]->facts().subtitle, u"Login fix \u00B7 26 February, 08:00"_s);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(rows[0]->button());
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->text(QAccessible::Name).contains(u"Додай README для Debian"_s)) << face->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(face->text(QAccessible::Description).contains(root)) << face->text(QAccessible::Description).toStdString();
    EXPECT_EQ(face->text(QAccessible::Description), u"Open the report"_s);

    // A title written later is followed.
    manifest(untitled, u"Вхід знову працює"_s);
    // As with the decisions, the end of a read is what leads to the changed file being looked at
    // again. The untitled report is the oldest, hence row 3.
    answerWith(std::nullopt);
    ASSERT_TRUE(waitFor("the new title", [&] { return section.rows()[3]->facts().subtitle.startsWith(u"Вхід знову працює"_s); }));
}

// A folder without a date gives the display title alone; a chat without reports shows only
// the button, without a count.
TEST_F(ReportsSectionsTest, SubtitlesAndAnEmptyList)
{
    // Needs neither a chat nor the files themselves, only the path and the words. An HTML report
    // takes its folder's name, "notes" becoming "Notes", while the Markdown one keeps its file
    // name; without a date no middle dot follows.
    EXPECT_EQ(ReportRows::subtitle(root + u"/notes/summary.html"_s, words), u"Notes"_s);
    EXPECT_EQ(ReportRows::subtitle(root + u"/notes/summary.md"_s, words), u"summary.md"_s);
    showChat();
    ReportsSection section(context(), port, nullptr, nullptr, &words);
    EXPECT_TRUE(section.rows().empty());
    EXPECT_EQ(section.countText(), QString());
    EXPECT_FALSE(section.showsStaleDot());
}

// The button asks for a report; while one is written it shows progress and "Preparing…" and
// cannot be pressed, nor for an archived chat. The dot tells a report older than the work.
TEST_F(ReportsSectionsTest, CreatingAReportAndItsStates)
{
    const Chat chat = showChat();
    ReportsSection section(context(), port, nullptr, nullptr, &words);
    EXPECT_EQ(section.createText(), u"Create report"_s);
    EXPECT_FALSE(section.showsProgress());
    // Asserted, because click() on a disabled button does nothing and the missing request below
    // would then point to the wrong cause.
    ASSERT_TRUE(section.createButton()->isEnabled());
    section.createButton()->click();
    EXPECT_EQ(port.requested, QList<QUuid>{chat.id});

    // The port's signal reaches the section directly, so the new state can be checked without
    // turning the event loop.
    port.setGenerating(chat.id, true);
    EXPECT_EQ(section.createText(), u"Preparing…"_s);
    EXPECT_TRUE(section.showsProgress());
    EXPECT_FALSE(section.createButton()->isEnabled());
    port.setGenerating(chat.id, false);
    EXPECT_TRUE(section.createButton()->isEnabled());

    EXPECT_FALSE(section.showsStaleDot());
    // Filling the set tells nobody; the section asks the port again only on the signal that
    // follows.
    port.staleIDs.insert(chat.id);
    emit port.changed();
    EXPECT_TRUE(section.showsStaleDot());

    // An archived chat the user looks at keeps its reports but asks for none.
    model.conversations().setArchived(chat.id, true);
    model.conversations().viewArchivedChat(chat.id, product.id);
    // Makes sure the archived chat is really the one shown. Otherwise the button could be disabled
    // simply because no chat is on screen.
    ASSERT_EQ(inspector.shownChatID(), chat.id);
    EXPECT_FALSE(section.createButton()->isEnabled());
}

// The summary and the brief as written, whole; a hairline only between the two.
TEST_F(ReportsSectionsTest, InstructionsShowSummaryAndBriefWhole)
{
    showChat();
    // Built while summary and brief are still empty, so everything below also proves that the
    // section follows later changes of the product.
    InstructionsSection section(context());
    EXPECT_FALSE(inspector.shows(Section::Instructions));
    model.products().setSummary(u"   "_s, product.id);
    EXPECT_FALSE(inspector.shows(Section::Instructions)) << "only spaces";

    model.products().setSummary(u"A <b>shop</b> & its stock"_s, product.id);
    EXPECT_TRUE(inspector.shows(Section::Instructions));
    ASSERT_NE(section.summaryText(), nullptr);
    EXPECT_EQ(section.summaryText()->text(), u"A <b>shop</b> & its stock"_s);
    EXPECT_EQ(section.briefText(), nullptr);
    EXPECT_FALSE(section.showsHairline());

    // One short line and then 370 characters without a break, so the brief must wrap to several
    // lines. Unlike a criterion's note, it is not cut.
    const QString brief = u"Keep the tests green.\n"_s + QString(u"Never push to main without a review. "_s).repeated(10);
    model.products().setBrief(brief, product.id);
    lay(section);
    // Asked for again, since there was no brief text before the brief was set.
    ASSERT_NE(section.briefText(), nullptr);
    EXPECT_TRUE(section.showsHairline());
    EXPECT_FALSE(section.briefText()->cut());
    EXPECT_GT(section.briefText()->shownLines().size(), 4);
    EXPECT_EQ(section.briefText()->shownLines().first(), u"Keep the tests green."_s);
}

// Compares the keys used in the section's sources with the compiled tables, so a text added
// without its Ukrainian or Russian translation fails here.
TEST(InspectorReportTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(u"src/products/inspector/views/reports"_s);
    // Guards the loop below: with an empty key list, from a moved folder for instance, nothing
    // would count as untranslated and the test would pass without checking anything.
    ASSERT_GE(keys.size(), 10);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(u":/i18n/products_inspector_reports_%1.qm"_s.arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
