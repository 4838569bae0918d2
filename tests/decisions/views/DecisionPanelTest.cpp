#include "DecisionsTestSupport.h"

#include "decisions/DecisionLogs.h"
#include "decisions/DecisionPanelState.h"
#include "decisions/views/DecisionPanel.h"
#include "kit/Buttons.h"

#include <QDir>
#include <QLabel>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvane::test {

namespace {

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
        writeFile(report, "<p>report</p>");
        writeFile(QDir(folder).filePath(u("decisions.json")),
                  R"({"title":"Launch plan","items":[)"
                  R"({"id":"a","title":"Ship the beta to the first fifty users this week","detail":"The sign-up flow is done; billing is not.","options":["Yes","Wait"],"recommended":"Yes"},)"
                  R"({"id":"b","title":"Pick a name","options":["Orbit","Comet","Nova"]},)"
                  R"({"id":"c","title":"Drop the old landing page","comment":false,"recommended":"Later"}]})");
        chat = fixture.chatWorkingIn(folder, u("run-1"), u("Launch chat"));
        fixture.model->conversations().noteReportPosted(chat.id, report);
    }
};

// The interface tables of one language, installed while it lives.
struct Language {
    std::vector<std::unique_ptr<QTranslator>> tables;
    explicit Language(const char* code)
    {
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
    widget.resize(DecisionPanel::kWidth, 760);
    widget.show();
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("ORVANE_SHOTS_DIR", tempRoot());
    widget.grab().save(QDir(dir).filePath(name));
}

} // namespace

TEST(DecisionPanel, ClickingOptionsSendingAndTheSheet)
{
    PanelScreen screen(u("panel-widget"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    ASSERT_EQ(panel.itemCards().size(), 3);
    EXPECT_EQ(panel.titleLabel()->text(), u("Launch plan"));
    EXPECT_EQ(panel.progressLabel()->text(), u("Decided: 0 of 3"));
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    EXPECT_NE(panel.itemCards()[0]->commentButton(), nullptr);
    EXPECT_EQ(panel.itemCards()[2]->commentButton(), nullptr) << "no comment where the item forbids it";
    EXPECT_EQ(panel.notice(), nullptr);
    shoot(panel, u("decisions-fresh.png"));

    DecisionItemCard* first = panel.itemCards()[0];
    first->optionButton(u("Yes"))->click();
    first = panel.itemCards()[0];
    EXPECT_TRUE(first->decided());
    EXPECT_EQ(first->optionButton(u("Yes"))->role(), kit::ButtonRole::Primary);
    EXPECT_EQ(first->optionButton(u("Wait"))->role(), kit::ButtonRole::Quiet);
    EXPECT_EQ(panel.progressLabel()->text(), u("Decided: 1 of 3"));
    EXPECT_TRUE(panel.sendButton()->isEnabled());

    first->commentButton()->click();
    QCoreApplication::processEvents();
    ASSERT_NE(panel.itemCards()[0]->commentField(), nullptr);
    GrowingTextField* comment = panel.itemCards()[0]->commentField();
    comment->setFocus();
    comment->insertPlainText(u("only the first fifty"));
    EXPECT_EQ(panel.itemCards()[0]->commentField(), comment) << "typing keeps the same field";
    EXPECT_EQ(panel.state().answers().comments.value(u("a")), u("only the first fifty"));
    panel.overallField()->insertPlainText(u("start with the sign-up flow"));
    shoot(panel, u("decisions-answered.png"));

    panel.sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet", [&] { return panel.sheet() != nullptr; }));
    EXPECT_EQ(panel.sheet()->heading()->text(), u("This goes to the chat “Launch chat” as your message"));
    EXPECT_TRUE(panel.sheet()->preview()->toPlainText().contains(u("   Comment: only the first fifty")));
    panel.sheet()->grab().save(QDir(qEnvironmentVariable("ORVANE_SHOTS_DIR", tempRoot())).filePath(u("decisions-sheet.png")));
    panel.sheet()->sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet to go", [&] { return panel.sheet() == nullptr; }));
    ASSERT_EQ(screen.fixture.neighbours->sends.size(), 1u);
    EXPECT_EQ(panel.sendButton()->text(), u("Send a correction"));
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    EXPECT_EQ(panel.noteLabel()->text(), u("This is what you sent. Change anything to send a correction."));
    EXPECT_TRUE(panel.progressLabel()->text().startsWith(u("Decided: 1 of 3 · sent at ")));

    // Back leaves the sheet without sending.
    panel.itemCards()[1]->optionButton(u("Nova"))->click();
    panel.sendButton()->click();
    ASSERT_TRUE(waitFor("the sheet again", [&] { return panel.sheet() != nullptr; }));
    panel.sheet()->backButton()->click();
    ASSERT_TRUE(waitFor("the sheet to close", [&] { return panel.sheet() == nullptr; }));
    EXPECT_FALSE(panel.state().confirming());
    EXPECT_EQ(screen.fixture.neighbours->sends.size(), 1u);
}

TEST(DecisionPanel, AnAnswerFromThePhoneShowsTheNoticeInBothLanguages)
{
    PanelScreen screen(u("panel-notice"));
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    const auto set = DecisionSet::parse(readFile(QDir(screen.folder).filePath(u("decisions.json"))));
    ASSERT_TRUE(screen.fixture.desk->sending()
                    .submit({screen.report, {{{u("a"), u("Wait")}}, {}, u("billing first")}, set->revision, std::nullopt,
                             QUuid::createUuid(), u("phone")})
                    .has_value());
    ASSERT_NE(panel.notice(), nullptr);
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    shoot(panel, u("decisions-phone-en.png"));
    {
        Language ukrainian("uk");
        ASSERT_FALSE(ukrainian.tables.empty());
        DecisionPanel translated(*screen.fixture.desk, screen.report);
        translated.state().choose(u("b"), u("Comet"));
        EXPECT_EQ(translated.progressLabel()->text().left(13), u("Вирішено: 2 з"));
        shoot(translated, u("decisions-uk.png"));
    }
    panel.gotItButton()->click();
    ASSERT_TRUE(waitFor("the notice to go", [&] { return panel.notice() == nullptr; }));
    EXPECT_EQ(panel.state().answers().choices.value(u("a")), u("Wait"));
    EXPECT_EQ(panel.overallField()->toPlainText(), u("billing first"));
}

TEST(DecisionPanel, WithoutDecisionsOnlyTheBackgroundShows)
{
    PanelScreen screen(u("panel-empty"));
    writeFile(QDir(screen.folder).filePath(u("decisions.json")), "[]");
    DecisionPanel panel(*screen.fixture.desk, screen.report);
    EXPECT_TRUE(panel.itemCards().isEmpty());
    EXPECT_EQ(panel.sendButton(), nullptr);
    EXPECT_EQ(panel.width(), DecisionPanel::kWidth);
}

} // namespace orvane::test
