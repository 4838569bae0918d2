/*
 * Drives the decision panel as a reader would, with clicks and typed keys, and checks the widgets,
 * the panel's state, the answer log and the messages that the fake neighbours recorded.
 * PanelScreen sets up a project folder with a report, a decisions file and a bound chat; a test
 * then builds a DecisionPanel on its desk. Answers from the phone go straight to the desk's
 * sending(), past the panel, which has to notice them by itself. A send from the panel takes two
 * steps: its button opens a confirm sheet, and the sheet's button or key sends. Some tests also
 * save pictures of the widgets.
 */
#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionPanelState.h"
#include "decisions/views/DecisionPanel.h"
#include "kit/Buttons.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane::test {

namespace {

// The order of the members matters: report is built from folder in the initialiser list, and the
// chat is made by the fixture, which therefore comes first.
struct PanelScreen {
    DecisionsFixture fixture;
    QString folder;
    QString report;
    Chat chat;

    explicit PanelScreen(const QString& name)
        : fixture(name)
        , folder(makeTempDir(name + u("-project")))
        , report(QDir(folder).filePath(u("report.html")))
    {
        // The decisions file lies beside the report, which is where the panel finds it when it is
        // given only the path of the report.
        writeFile(report, "<p>report</p>");
        writeFile(QDir(folder).filePath(u("decisions.json")),
                  R"({"title":"Launch plan","items":[)"
                  R"({"id":"a","title":"Ship the beta to the first fifty users this week","detail":"The sign-up flow is done; billing is not.","options":["Yes","Wait"],"recommended":"Yes"},)"
                  R"({"id":"b","title":"Pick a name","options":["Orbit","Comet","Nova"]},)"
                  R"({"id":"c","title":"Drop the old landing page","comment":false,"recommended":"Later"}]})");
        chat = fixture.chatWorkingIn(folder, u("run-1"), u("Launch chat"));
        // Ties the report to the chat, so that the panel, which knows only the report, can name
        // "Launch chat" and send there.
        fixture.model->conversations().noteReportPosted(chat.id, report);
    }
};

// The interface tables of one language, installed while it lives.
struct Language {
    // Installing a translator does not hand it over to the application, so the tables are kept
    // here for as long as they are installed.
    std::vector<std::unique_ptr<QTranslator>> tables;
    explicit Language(const char* code)
    {
        // The interface texts are spread over several tables, so all the files ending in the
        // language code are taken, not just those of the decisions.
        for (const QString& name : QDir(u(":/i18n")).entryList({u("*_") + QString::fromLatin1(code) + u(".qm")})) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(u(":/i18n/") + name)) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
    }
    ~Language()
    {
        for (const auto& table : tables)
            QCoreApplication::removeTranslator(table.get());
    }
};

void shoot(QWidget& widget, const QString& name)
{
    // One fixed size makes pictures from different tests comparable.
    widget.resize(DecisionPanel::kWidth, 760);
    // The widget is shown and its events are processed so that the layout has settled before the
    // picture is taken. It stays visible afterwards.
    widget.show();
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("ORVANE_SHOTS_DIR", tempRoot());
    widget.grab().save(QDir(dir).filePath(name));
}

} // namespace

// Walks one reader through the whole course: choose, comment, confirm, send, change an answer, and
// step back from the sheet. Each part relies on the state left by the one before it.
TEST(DecisionPanel, ClickingOptionsSendingAndTheSheet)
{
    PanelScreen screen(u("panel-widget"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    ASSERT_EQ(panel.itemCards().size(), 3);
    EXPECT_EQ(panel.titleLabel()->text(), u("Launch plan"));
    EXPECT_EQ(panel.progressLabel()->text(), u("Decided: 0 of 3"));
    // With nothing answered there is nothing to send.
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    EXPECT_NE(panel.itemCards()[0]->commentButton(), nullptr);
    EXPECT_EQ(panel.itemCards()[2]->commentButton(), nullptr) << "no comment where the item forbids it";
    EXPECT_EQ(panel.notice(), nullptr);
    shoot(panel, u("decisions-fresh.png"));

    DecisionItemCard* first = panel.itemCards()[0];
    first->optionButton(u("Yes"))->click();
    // The card is fetched again after the click, so the checks concern the card that the panel
    // holds now.
    first = panel.itemCards()[0];
    EXPECT_TRUE(first->decided());
    EXPECT_EQ(first->optionButton(u("Yes"))->role(), kit::ButtonRole::Primary);
    EXPECT_EQ(first->optionButton(u("Wait"))->role(), kit::ButtonRole::Quiet);
    EXPECT_EQ(panel.progressLabel()->text(), u("Decided: 1 of 3"));
    // One answer of three is enough: a reader may send before everything is decided.
    EXPECT_TRUE(panel.sendButton()->isEnabled());

    first->commentButton()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(panel.itemCards()[0]->commentField(), nullptr);
    GrowingTextField* comment = panel.itemCards()[0]->commentField();
    comment->setFocus();
    comment->insertPlainText(u("only the first fifty"));
    // If typing rebuilt the field, its focus and cursor would be lost after the first letter. The
    // pointer comparison shows that the same widget is still there.
    EXPECT_EQ(panel.itemCards()[0]->commentField(), comment) << "typing keeps the same field";
    EXPECT_EQ(panel.state().answers().comments.value(u("a")), u("only the first fifty"));
    panel.overallField()->insertPlainText(u("start with the sign-up flow"));
    shoot(panel, u("decisions-answered.png"));

    // This only opens the sheet; nothing reaches the chat until the sheet's own button is clicked.
    panel.sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet", [&] { return panel.sheet() != nullptr; }));
    EXPECT_EQ(panel.sheet()->heading()->text(), u("This goes to the chat “Launch chat” as your message"));
    EXPECT_TRUE(panel.sheet()->preview()->toPlainText().contains(u("   Comment: only the first fifty")));
    panel.sheet()->grab().save(QDir(qEnvironmentVariable("ORVANE_SHOTS_DIR", tempRoot())).filePath(u("decisions-sheet.png")));
    panel.sheet()->sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet to go", [&] { return panel.sheet() == nullptr; }));
    ASSERT_EQ(screen.fixture.neighbours->sends.size(), 1u);
    EXPECT_EQ(panel.sendButton()->text(), u("Send a correction"));
    // The answers now equal what was sent, so there is no correction to send until something
    // changes.
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    EXPECT_EQ(panel.noteLabel()->text(), u("This is what you sent. Change anything to send a correction."));
    EXPECT_TRUE(panel.progressLabel()->text().startsWith(u("Decided: 1 of 3 · sent at ")));

    // Back leaves the sheet without sending.
    panel.itemCards()[1]->optionButton(u("Nova"))->click();
    // The new choice, "Nova", has made the button usable again, this time for a correction.
    panel.sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet again", [&] { return panel.sheet() != nullptr; }));
    panel.sheet()->backButton()->click();
    ASSERT_TRUE(waitFor("the sheet to close", [&] { return panel.sheet() == nullptr; }));
    EXPECT_FALSE(panel.state().confirming());
    // Still the one message from before, so opening the sheet and going back sent nothing.
    EXPECT_EQ(screen.fixture.neighbours->sends.size(), 1u);
}

TEST(DecisionPanel, AnAnswerFromThePhoneShowsTheNoticeInBothLanguages)
{
    PanelScreen screen(u("panel-notice"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    // A submission names the revision of the file that it answers, so the file is parsed here for
    // its digest.
    const auto set = DecisionSet::parse(readFile(QDir(screen.folder).filePath(u("decisions.json"))));
    ASSERT_TRUE(screen.fixture.desk->sending()
                    .submit({screen.report, {{{u("a"), u("Wait")}}, {}, u("billing first")}, set->revision, std::nullopt,
                             QUuid::createUuid(), u("phone")})
                    .has_value());
    // No events are processed between the submission and this check, so the panel must learn of
    // the answer during the submit call itself.
    ASSERT_NE(panel.notice(), nullptr);
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    shoot(panel, u("decisions-phone-en.png"));
    {
        // The tables go in before the panel below is built, so its texts are made in Ukrainian. At
        // the end of the block that panel is destroyed first and the tables are removed after it.
        Language ukrainian("uk");
        ASSERT_FALSE(ukrainian.tables.empty());
        DecisionPanel translated(*screen.fixture.desk, screen.report);
        translated.state().choose(u("b"), u("Comet"));
        // The count is 2 because the new panel starts from the phone's answer to "a" and adds the
        // choice for "b" made on the line above. The first 13 characters end just after the word
        // that follows the number.
        EXPECT_EQ(translated.progressLabel()->text().left(13), u("Вирішено: 2 з"));
        shoot(translated, u("decisions-uk.png"));
    }
    // Once the notice is acknowledged, the phone's choice and note are what the panel holds and
    // shows.
    panel.gotItButton()->click();
    ASSERT_TRUE(waitFor("the notice to go", [&] { return panel.notice() == nullptr; }));
    EXPECT_EQ(panel.state().answers().choices.value(u("a")), u("Wait"));
    EXPECT_EQ(panel.overallField()->toPlainText(), u("billing first"));
}

TEST(DecisionPanel, WithoutDecisionsOnlyTheBackgroundShows)
{
    PanelScreen screen(u("panel-empty"));
    // Valid JSON, but not an object, so the parser refuses it. The panel then builds neither cards
    // nor a Send button, yet keeps its width.
    writeFile(QDir(screen.folder).filePath(u("decisions.json")), "[]");
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    EXPECT_TRUE(panel.itemCards().isEmpty());
    EXPECT_EQ(panel.sendButton(), nullptr);
    EXPECT_EQ(panel.width(), DecisionPanel::kWidth);
}

} // namespace orvane::test

namespace orvane::test {

namespace {

// A decisions file of `count` items, each with two options and comments allowed.
QByteArray manyItems(int count)
{
    // Ids are numbered from 1 while cards are counted from 0: "q3" belongs to itemCards()[2].
    // Forty is the largest count that the parser accepts.
    QByteArray items;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            items += ',';
        items += QStringLiteral(R"({"id":"q%1","title":"Question %1 about the release and what to do with it","options":["Go","Hold"]})")
                     .arg(i)
                     .toUtf8();
    }
    return R"({"title":"Many questions","items":[)" + items + "]}";
}

// What the phone sends, against the file as it is now.
void answerFromPhone(PanelScreen& screen, DecisionAnswers answers)
{
    // The file must parse, since its revision is read below without a check. The id of the last
    // submission comes from the log, so a second answer names the one it follows. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    const auto set = DecisionSet::parse(readFile(QDir(screen.folder).filePath(u("decisions.json"))));
    const auto log = screen.fixture.desk->logs().answerLog(screen.report);
    ASSERT_TRUE(screen.fixture.desk->sending()
                    .submit({screen.report, std::move(answers), set->revision, log.lastSubmissionID(), QUuid::createUuid(),
                             u("phone")})
                    .has_value());
}

} // namespace

TEST(DecisionPanel, FieldsGrowWithTheirWrappedLinesWithinTheirRanges)
{
    PanelScreen screen(u("panel-grow"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    // Wrapping depends on the width, so the panel gets its real width and is shown before any
    // lines are counted.
    panel.resize(DecisionPanel::kWidth, 900);
    panel.show();
    panel.itemCards()[0]->commentButton()->click();
    ASSERT_NE(panel.itemCards()[0]->commentField(), nullptr);
    QCoreApplication::processEvents();

    struct Field {
        const char* name;
        GrowingTextField* field;
        int least;
        int most;
    };
    // The smallest and largest numbers of lines that each field may show: 2 to 6 for a comment, 2
    // to 8 for the overall note.
    const Field fields[] = {
        {"comment", panel.itemCards()[0]->commentField(), 2, 6},
        {"overall", panel.overallField(), 2, 8},
    };
    // The words of one long paragraph wrap over several lines of the 380-wide panel.
    const QString longLine = QStringLiteral("words that wrap ").repeated(30);
    struct Text {
        QString text;
        int lines; // 0: more than the most
    };
    // The line counts are those of the text itself; the loop clamps them to each field's range.
    // Empty text and "one" count 1 and show as 2. The last text has three short lines and a
    // paragraph that wraps over two more, which makes 5, within both ranges.
    const Text texts[] = {
        {QString(), 1},
        {u("one"), 1},
        {u("a\nb\nc"), 3},
        {u("a\nb\nc\nd\ne"), 5},
        {u("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"), 0},
        {longLine, 0},
        // Wrapped lines below the field's present height count too.
        {u("a\nb\n") + longLine, 0},
        {u("a\nb\nc\n") + QStringLiteral("wrap me ").repeated(8), 5},
    };
    for (const Field& f : fields) {
        f.field->setPlainText(QString());
        QCoreApplication::processEvents();
        // An empty field already has its smallest number of lines, so this height is the base for
        // all the later ones, with frame and margins included.
        const int empty = f.field->height();
        // Fourteen lines are more than either field may show, so both are measured at their
        // largest.
        f.field->setPlainText(u("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14"));
        QCoreApplication::processEvents();
        const int full = f.field->height();
        EXPECT_EQ(f.field->shownLines(), f.most) << f.name;
        // Only whole lines may be added between the two extremes: 4 line spacings for the comment
        // field and 6 for the overall one.
        EXPECT_EQ(full - empty, (f.most - f.least) * f.field->fontMetrics().lineSpacing()) << f.name;
        for (const Text& t : texts) {
            f.field->setPlainText(t.text);
            // The events are processed so that the new height has been applied before it is
            // measured.
            QCoreApplication::processEvents();
            const int expected = t.lines == 0 ? f.most : std::clamp(t.lines, f.least, f.most);
            EXPECT_EQ(f.field->shownLines(), expected) << f.name << " " << t.text.left(20).toStdString();
            // The texts follow one another in the same field, so short ones after long ones show
            // that it shrinks again as well as grows.
            EXPECT_EQ(f.field->height(), empty + (expected - f.least) * f.field->fontMetrics().lineSpacing())
                << f.name << " " << t.text.left(20).toStdString();
        }
        f.field->setPlainText(longLine);
        EXPECT_GT(f.field->textLines(), 2) << f.name << ": a long paragraph counts as its wrapped lines";
    }
}

TEST(DecisionPanel, TypingKeepsItsFieldWhileAnswersComeAndFieldsOpen)
{
    PanelScreen screen(u("panel-focus"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    panel.resize(DecisionPanel::kWidth, 760);
    panel.show();
    panel.activateWindow();
    // A widget has keyboard focus only in the active window, so without this wait the focus checks
    // below would depend on the window system's timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.itemCards()[0]->commentButton()->click();
    GrowingTextField* field = panel.itemCards()[0]->commentField();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u("half a"));
    // Kept for comparison: the card must be the same object later, not merely an equal one.
    const DecisionItemCard* card = panel.itemCards()[0];

    // Another field opens, an answer comes from the phone, "Got it" keeps the edits.
    panel.itemCards()[1]->commentButton()->click();
    answerFromPhone(screen, {{{u("b"), u("Nova")}}, {}, {}});
    ASSERT_NE(panel.notice(), nullptr);
    for (const char* step : {"opened another", "phone answered"}) {
        // Anything put off to the event loop, such as a late rebuild or deletion, gets its chance
        // to run before the pointers are compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.itemCards()[0], card) << step;
        EXPECT_EQ(panel.itemCards()[0]->commentField(), field) << step;
        EXPECT_TRUE(field->hasFocus()) << step;
    }
    // The test goes on typing into the field it has held from the start, without setting the focus
    // again, as a reader in the middle of a sentence would.
    QTest::keyClicks(field, u(" thought"));
    EXPECT_EQ(panel.state().answers().comments.value(u("a")), u("half a thought"));
    EXPECT_EQ(field->textCursor().position(), field->toPlainText().size()) << "the cursor stays where typing left it";
    panel.gotItButton()->click();
    ASSERT_TRUE(waitFor("the notice to go", [&] { return panel.notice() == nullptr; }));
    EXPECT_EQ(panel.itemCards()[0]->commentField(), field);
    EXPECT_EQ(field->toPlainText(), u("half a thought"));
    // The comment on "a" is not part of the phone's answer, so there is something to send as soon
    // as the notice is gone.
    EXPECT_TRUE(panel.sendButton()->isEnabled());

    // Closing a field takes it away; the other stays.
    panel.itemCards()[1]->commentButton()->click();
    // The same button opens and closes the field, and the change shows at once, with no events
    // processed in between.
    EXPECT_EQ(panel.itemCards()[1]->commentField(), nullptr);
    EXPECT_EQ(panel.itemCards()[0]->commentField(), field);
}

TEST(DecisionPanel, TheSheetIs520WideFollowsThePanelAndAnswersItsKeys)
{
    PanelScreen screen(u("panel-sheet"));
    // Written over the default file before the panel is built, because an open panel does not
    // watch the file.
    writeFile(QDir(screen.folder).filePath(u("decisions.json")), manyItems(40));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    panel.resize(DecisionPanel::kWidth, 760);
    panel.show();
    ASSERT_EQ(panel.itemCards().size(), 40);
    panel.itemCards()[0]->optionButton(u("Go"))->click();

    struct Key {
        const char* name;
        Qt::Key key;
        bool sends;
    };
    // The order counts: Escape goes first and must leave the sends at 0, then Return raises them
    // to 1. Going back keeps the answer, so the second round can open the sheet again without a
    // new choice.
    const Key keys[] = {{"Escape is Back", Qt::Key_Escape, false}, {"Return is Send", Qt::Key_Return, true}};
    for (const Key& k : keys) {
        panel.sendButton()->click();
        ASSERT_TRUE(waitFor("the sheet", [&] { return panel.sheet() != nullptr; })) << k.name;
        DecisionConfirmSheet* sheet = panel.sheet();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet)) << k.name;
        EXPECT_EQ(sheet->width(), DecisionConfirmSheet::kWidth) << k.name;
        EXPECT_LE(sheet->preview()->height(), DecisionConfirmSheet::kMaxPreviewHeight) << k.name;
        // Together with the check above this shows that a long message fills the preview to its
        // limit and does not stretch the sheet.
        EXPECT_EQ(sheet->preview()->height(), DecisionConfirmSheet::kMaxPreviewHeight) << k.name << ": forty lines fill the box";
        EXPECT_TRUE(sheet->preview()->isReadOnly());
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet)) << k.name;
        // From the preview as from anywhere in the sheet.
        sheet->preview()->setFocus();
        QTest::keyClick(sheet->preview(), k.key);
        ASSERT_TRUE(waitFor("the sheet to go", [&] { return panel.sheet() == nullptr; })) << k.name;
        EXPECT_FALSE(panel.state().confirming()) << k.name;
        EXPECT_EQ(screen.fixture.neighbours->sends.size(), k.sends ? 1u : 0u) << k.name;
    }

    // An answer from the phone while the sheet is open: its Send goes grey at once.
    panel.itemCards()[1]->optionButton(u("Hold"))->click();
    panel.sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet", [&] { return panel.sheet() != nullptr; }));
    EXPECT_TRUE(panel.sheet()->sendButton()->isEnabled());
    answerFromPhone(screen, {{{u("q3"), u("Go")}}, {}, {}});
    // The sheet stays open under the reader's eyes; only its Send button is switched off.
    ASSERT_NE(panel.sheet(), nullptr);
    EXPECT_FALSE(panel.sheet()->sendButton()->isEnabled());
    // The key must obey the same rule as the greyed button, or it would send answers made before
    // the phone's arrived.
    QTest::keyClick(panel.sheet(), Qt::Key_Return);
    // Two sends in all: the one by Return in the loop and the one for the phone's answer, which
    // goes to the chat through the same neighbours.
    EXPECT_EQ(screen.fixture.neighbours->sends.size(), 2u) << "the phone's only: nothing more from here";
    EXPECT_EQ(screen.fixture.desk->logs().answerLog(screen.report).submissions.size(), 2u);
}

TEST(DecisionPanel, TextsFromTheDecisionsFileShowAsWritten)
{
    PanelScreen screen(u("panel-plain"));
    writeFile(QDir(screen.folder).filePath(u("decisions.json")),
              R"({"title":"<b>Bold</b> & <i>plan</i>","items":[)"
              R"({"id":"a","title":"<img src=x> first","detail":"<a href='x'>link</a>","options":["R&D","<u>under</u>"],"recommended":"R&D"},)"
              R"({"id":"b","title":"Second","options":["Tom & Jerry","Plain"]}]})");
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    ASSERT_EQ(panel.itemCards().size(), 2);
    EXPECT_EQ(panel.titleLabel()->text(), u("<b>Bold</b> & <i>plan</i>"));
    // With automatic detection a label would render the tags as markup, so every label of the
    // panel has to be set to plain text.
    for (QLabel* label : panel.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    struct Option {
        const char* item;
        const char* label;
        const char* shownText; // the button's text, "&" doubled
        const char* tip;
    };
    // Three cases of tooltip: the recommended option carries the advice, a label that looks like
    // markup is escaped inside a rich text wrapper, and an ordinary label appears as it is.
    const Option options[] = {
        {"a", "R&D", "R&&D", "The agent's advice"},
        {"a", "<u>under</u>", "<u>under</u>", "<qt>&lt;u&gt;under&lt;/u&gt;</qt>"},
        {"b", "Tom & Jerry", "Tom && Jerry", "Tom & Jerry"},
    };
    // A reference button of the same kind: its width less the width of its one letter gives the
    // padding that any such button adds around its text.
    const kit::OrvaneButton plain(u("x"), kit::ButtonRole::Quiet);
    const auto shownWidth = [&](const QString& text) { return plain.fontMetrics().size(Qt::TextSingleLine, text).width(); };
    const int padding = plain.sizeHint().width() - shownWidth(u("x"));
    for (const Option& o : options) {
        DecisionItemCard* card = panel.itemCards()[o.item[0] == 'a' ? 0 : 1];
        kit::OrvaneButton* button = card->optionButton(u(o.label));
        ASSERT_NE(button, nullptr) << o.label;
        EXPECT_EQ(button->text(), u(o.shownText)) << o.label;
        // In a button's text a single "&" would mark the next letter as an Alt key and not be
        // drawn, hence the doubling.
        EXPECT_TRUE(button->shortcut().isEmpty()) << o.label << ": no Alt key from a label";
        EXPECT_EQ(button->toolTip(), u(o.tip)) << o.label;
        // The expected width comes from the label and not from the button's text, so "R&D" must
        // not be given room for the second ampersand of "R&&D".
        EXPECT_EQ(button->sizeHint().width(), shownWidth(u(o.label)) + padding)
            << o.label << ": measured as shown, one ampersand";
        button->click();
        // Clicking the second option of "a" replaces the first choice, and the stored value has a
        // single "&" because it is the label and not the button's text.
        EXPECT_EQ(panel.state().answers().choices.value(u(o.item)), u(o.label)) << "the choice is the label itself";
    }
}

TEST(DecisionPanel, ComingBackIntoSightReadsTheFileAgainAndKeepsTheAnswers)
{
    PanelScreen screen(u("panel-appear"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    panel.show();
    panel.itemCards()[1]->optionButton(u("Comet"))->click();
    panel.hide();
    // The revised file drops the items "a" and "c" and the option "Nova", but keeps "Comet", so
    // the answer already given still fits.
    writeFile(QDir(screen.folder).filePath(u("decisions.json")),
              R"({"title":"Launch plan, revised","items":[{"id":"b","title":"Pick a name","options":["Orbit","Comet"]}]})");
    EXPECT_EQ(panel.titleLabel()->text(), u("Launch plan")) << "the file is not watched";
    panel.show();
    // The title changes with no events processed after show(), so the file is read again during
    // the show itself.
    EXPECT_EQ(panel.titleLabel()->text(), u("Launch plan, revised"));
    ASSERT_EQ(panel.itemCards().size(), 1);
    EXPECT_EQ(panel.itemCards()[0]->optionButton(u("Comet"))->role(), kit::ButtonRole::Primary);
    EXPECT_EQ(panel.state().answers().choices.value(u("b")), u("Comet"));
}

TEST(DecisionPanel, PicturesOfADraftAndOfAnAnswerFromThePhone)
{
    for (const char* language : {"en", "uk"}) {
        PanelScreen screen(u("panel-pictures-") + u(language));
        // Declared before the panels, so the tables stay installed until the panels are gone; for
        // English it remains empty.
        std::optional<Language> tables;
        if (QByteArray(language) != "en") {
            tables.emplace(language);
            ASSERT_FALSE(tables->tables.empty());
        }
        {
            // The inner block ends the draft's panel before the second one is built, so the two do
            // not react to each other.
            DecisionPanel draft(*screen.fixture.desk, screen.report);
            draft.itemCards()[0]->optionButton(u("Yes"))->click();
            draft.itemCards()[0]->commentButton()->click();
            draft.itemCards()[0]->commentField()->insertPlainText(u("only the first fifty, billing later"));
            draft.overallField()->insertPlainText(u("start with the sign-up flow"));
            shoot(draft, u("decisions-draft-") + u(language) + u(".png"));
        }
        DecisionPanel phone(*screen.fixture.desk, screen.report);
        // The answer arrives while the second panel is already open, which is what brings up the
        // notice for the picture.
        answerFromPhone(screen, {{{u("a"), u("Wait")}, {u("b"), u("Nova")}}, {}, u("billing first, then the beta")});
        ASSERT_NE(phone.notice(), nullptr);
        EXPECT_FALSE(phone.sendButton()->isEnabled());
        shoot(phone, u("decisions-phone-") + u(language) + u(".png"));
    }
}

} // namespace orvane::test

namespace orvane::test {

TEST(DecisionPanel, AfterASendCommentFieldsStayOpenExactlyWhereCommentsWentOut)
{
    PanelScreen screen(u("panel-sent-comments"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    panel.itemCards()[0]->optionButton(u("Wait"))->click();
    // Two comment fields are opened, one for real text and one for blanks, to tell the two
    // outcomes apart after the send.
    for (DecisionItemCard* card : {panel.itemCards()[0], panel.itemCards()[1]})
        card->commentButton()->click();
    panel.itemCards()[0]->commentField()->insertPlainText(u("after billing"));
    // Blank: dropped from what is sent.
    panel.itemCards()[1]->commentField()->insertPlainText(u("   "));
    panel.sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet", [&] { return panel.sheet() != nullptr; }));
    panel.sheet()->sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet to go", [&] { return panel.sheet() == nullptr; }));
    ASSERT_EQ(screen.fixture.neighbours->sends.size(), 1u);

    // The first field stays because its comment went out, the second closes because blanks were
    // dropped, and the third item allows no comment at all.
    const bool open[] = {true, false, false};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel.itemCards()[i]->commentField() != nullptr, open[i]) << "item " << i + 1;
    EXPECT_EQ(panel.itemCards()[0]->commentField()->toPlainText(), u("after billing"));
    EXPECT_FALSE(panel.sendButton()->isEnabled());
}

TEST(DecisionPanel, ADecisionsFileGoneAtSendLosesNoAnswers)
{
    PanelScreen screen(u("panel-file-gone"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    panel.show();
    panel.itemCards()[1]->optionButton(u("Orbit"))->click();
    // Kept so that the very same bytes, and with them the same revision, can be put back later.
    const QByteArray file = readFile(QDir(screen.folder).filePath(u("decisions.json")));
    ASSERT_TRUE(QFile::remove(QDir(screen.folder).filePath(u("decisions.json"))));

    // The file is not watched, so the panel still shows its cards at this point. The click reads
    // the file again, finds it gone and opens no sheet.
    panel.sendButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.sheet(), nullptr) << "nothing to confirm";
    EXPECT_FALSE(panel.state().confirming());
    EXPECT_TRUE(panel.itemCards().isEmpty()) << "only the background and its edge";
    EXPECT_TRUE(screen.fixture.neighbours->sends.empty());
    // The choice has been stored in the log as a draft, which is why it outlives the cards that
    // showed it.
    EXPECT_EQ(screen.fixture.desk->logs().answerLog(screen.report).draft.choices.value(u("b")), u("Orbit"));

    // The file is back when the panel is next in sight: so are the answers.
    writeFile(QDir(screen.folder).filePath(u("decisions.json")), file);
    // The panel is still visible, and showing a visible widget does nothing, so it is hidden first
    // to make the next show read the file again.
    panel.hide();
    panel.show();
    ASSERT_EQ(panel.itemCards().size(), 3);
    EXPECT_EQ(panel.itemCards()[1]->optionButton(u("Orbit"))->role(), kit::ButtonRole::Primary);
}

} // namespace orvane::test

namespace orvane::test {

TEST(DecisionPanel, ADecisionsFileThatCannotBeTrustedShowsNothingAndHangsNothing)
{
    struct Case {
        const char* name;
        // Puts something in place of the decisions file. The second path lies in another folder,
        // and only the link uses it.
        std::function<void(const QString& file, const QString& elsewhere)> plant;
    };
    const QByteArray good = threeItems();
    // Opening a pipe to read waits until somebody opens it to write, so a plain read would hang
    // the test. In the link and size cases the content itself would parse: the link leads to a
    // good file, and the extra mebibyte is white space that JSON allows. The refusal can thus only
    // come from the link or from the size.
    const std::vector<Case> cases{
        {"a pipe nobody writes", [](const QString& file, const QString&) { ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0); }},
        {"a folder", [](const QString& file, const QString&) { ASSERT_TRUE(QDir().mkpath(file)); }},
        {"a link to a file elsewhere",
         [&](const QString& file, const QString& elsewhere) {
             writeFile(elsewhere, good);
             ASSERT_TRUE(QFile::link(elsewhere, file));
         }},
        {"more than a mebibyte",
         [&](const QString& file, const QString&) { writeFile(file, good + QByteArray(1024 * 1024, ' ')); }},
        {"not JSON", [](const QString& file, const QString&) { writeFile(file, "{\"title\":\"Launch plan\",\"items\":["); }},
    };
    for (const Case& c : cases) {
        PanelScreen screen(u("panel-untrusted"));
        const QString file = QDir(screen.folder).filePath(u("decisions.json"));
        // PanelScreen has already written a good file under this name, and neither a pipe, a
        // folder nor a link can be created over it.
        ASSERT_TRUE(QFile::remove(file));
        c.plant(file, makeTempDir(u("panel-untrusted-elsewhere")) + u("/decisions.json"));
        DecisionPanel panel(*screen.fixture.desk, screen.report);
        // Showing the panel reads the file a second time, so each case is tried both while
        // building and on coming into sight.
        panel.show();
        EXPECT_FALSE(panel.state().set().has_value()) << c.name;
        EXPECT_TRUE(panel.itemCards().isEmpty()) << c.name;
        EXPECT_EQ(panel.sendButton(), nullptr) << c.name;
        EXPECT_EQ(panel.state().problem(), std::nullopt) << c.name << ": nothing is reported";
        // The version still stands at 0, so looking at such a file has left no trace in the log.
        EXPECT_EQ(screen.fixture.desk->logs().version(), 0) << c.name << ": no log is written";
    }
}

} // namespace orvane::test
