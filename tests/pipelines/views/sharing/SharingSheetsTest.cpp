// The import sheet, its preview and the export sheet, driven as a user would under the
// offscreen platform, over a recording of their neighbours.
#include "pipelines/views/sharing/ImportPreviewBody.h"
#include "pipelines/views/sharing/PipelineExportSheet.h"
#include "pipelines/views/sharing/PipelineImportSheet.h"
#include "pipelines/views/sharing/PipelineSharingSheets.h"

#include "FakeSharingNeighbours.h"
#include "kit/Buttons.h"
#include "engine/files/PipelineAnswers.h"
#include "pipelines/sharing/PipelineExport.h"
#include "pipelines/sharing/PipelineImport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTranslator>
#include <QScopeGuard>
#include <QJsonObject>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::FakeSharingNeighbours;
using test::samplePreview;
using test::waitFor;

// The texts the widget shows, in order, one a line.
QString shownTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget))
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

PipelineIssue issue(const char* level, const char* uk, const char* en)
{
    PipelineIssue i;
    i.level = QString::fromLatin1(level);
    i.msg = {QString::fromUtf8(uk), QString::fromUtf8(en)};
    return i;
}

TEST(ImportPreviewBody, SectionsShowOnlyWhatTheDownloadHas)
{
    {
        PipelineImportPreview bare = samplePreview(QString());
        bare.document.nodes.clear();
        bare.document.edges.clear();
        bare.reviewVerdict = QStringLiteral("PASS");
        const ImportPreviewBody body(bare);
        EXPECT_EQ(shownTexts(body), QStringList({"Research", "octo/pipes", "Read the prompts before you switch it on"}).join('\n'))
            << "the audit box holds its title alone";
        EXPECT_EQ(body.findChild<QLabel*>(QStringLiteral("pipelines.import.steps")), nullptr);
    }
    PipelineImportPreview full = samplePreview(QStringLiteral("REJECT"));
    full.document.description = QStringLiteral("Reads the web.");
    full.findings = {QStringLiteral("pipeline.json: pipes a download into a shell")};
    full.reviewNotes = QStringLiteral("Not shown: Codex skipped.");
    full.skills = {QStringLiteral("pdf"), QStringLiteral("web-search")};
    full.ignored = {QStringLiteral("run.sh"), QStringLiteral("LICENSE")};
    full.validation.issues = {issue("error", "Немає виходу", "No output"), issue("warning", "Довго", "Slow")};
    const ImportPreviewBody body(full);
    EXPECT_EQ(shownTexts(body), QStringList({"Research", "Reads the web.", "octo/pipes", "Rejected by the audit",
                                             "\u00B7 pipeline.json: pipes a download into a shell",
                                             "Codex did not read it: it is not available here. Only the static audit ran.", "Steps",
                                             "trigger.chat \u2192 Work", "Skills it requires", "pdf, web-search",
                                             "What the validator says", "No output", "Slow",
                                             "Left behind, because a pipeline is only data: run.sh, LICENSE"}).join('\n'));
    EXPECT_NE(body.findChild<QWidget*>(QStringLiteral("pipelines.import.issue.error")), nullptr);
    EXPECT_NE(body.findChild<QWidget*>(QStringLiteral("pipelines.import.issue.warning")), nullptr);
}

TEST(ImportPreviewBody, VerdictsLookAndIssuesSpeakTheInterfaceLanguage)
{
    EXPECT_EQ(ImportPreviewBody::verdictLook(QStringLiteral("PASS")).fill, kit::colors::goodWash());
    EXPECT_EQ(ImportPreviewBody::verdictLook(QStringLiteral("REJECT")).tint, kit::colors::problem());
    EXPECT_EQ(ImportPreviewBody::verdictLook(QStringLiteral("WARN")).fill, kit::colors::attentionWash());

    PipelineImportPreview preview = samplePreview();
    preview.validation.issues = {issue("warning", "Довго", "Slow")};
    const QLocale before;
    for (const auto& [locale, text] : std::vector<std::pair<QLocale::Language, QString>>{
             {QLocale::Ukrainian, "Довго"}, {QLocale::Russian, "Slow"}, {QLocale::English, "Slow"}}) {
        QLocale::setDefault(QLocale(locale));
        const ImportPreviewBody body(preview);
        EXPECT_TRUE(shownTexts(body).split('\n').contains(text)) << shownTexts(body).toStdString();
    }
    QLocale::setDefault(before);
}

// A sheet shown in a window of its own, as its presenter shows it.
template <class Sheet>
void showActive(Sheet& sheet)
{
    sheet.show();
    sheet.activateWindow();
    waitFor("the sheet active", [&] { return sheet.isActiveWindow(); });
}

TEST(PipelineImportSheet, FromTheAddressToThePreviewAndBack)
{
    FakeSharingNeighbours fake;
    PipelineImportSheet sheet(fake);
    showActive(sheet);
    ASSERT_TRUE(waitFor("the address field focused", [&] { return sheet.addressField()->hasFocus(); }));
    EXPECT_FALSE(sheet.fetchButton()->isEnabled());
    QTest::keyClicks(sheet.addressField(), QStringLiteral("   "));
    EXPECT_FALSE(sheet.fetchButton()->isEnabled());
    QTest::keyClick(sheet.addressField(), Qt::Key_Return);
    EXPECT_TRUE(fake.fetches.empty()) << "Return on a blank address does nothing";

    QTest::keyClicks(sheet.addressField(), QStringLiteral("octo/pipes"));
    EXPECT_TRUE(sheet.fetchButton()->isEnabled());
    QTest::keyClick(sheet.addressField(), Qt::Key_Return);
    ASSERT_EQ(fake.fetches.size(), 1u);
    EXPECT_EQ(fake.fetches[0].source, QStringLiteral("octo/pipes"));
    EXPECT_FALSE(sheet.fetchButton()->isEnabled());
    EXPECT_FALSE(sheet.addressField()->isVisible());

    sheet.folderField()->setFocus(); // the focus moves away while the form is hidden
    fake.fetches[0].done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Several{{"a", "pipelines/b"}}}));
    ASSERT_TRUE(sheet.addressField()->isVisible());
    EXPECT_TRUE(waitFor("the address field focused again", [&] { return sheet.addressField()->hasFocus(); }));
    EXPECT_EQ(sheet.addressField()->text(), QStringLiteral("   octo/pipes"));
    const auto rows = sheet.findChildren<kit::RowButton*>(QStringLiteral("pipelines.import.candidate"));
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_EQ(fake.fetches.size(), 2u);
    EXPECT_EQ(fake.fetches[1].folder, QStringLiteral("pipelines/b"));
    EXPECT_EQ(sheet.folderField()->text(), QStringLiteral("pipelines/b"));

    fake.fetches[1].done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Download{"fatal: no route"}}));
    EXPECT_TRUE(sheet.failureLabel()->isVisible());
    EXPECT_EQ(sheet.failureLabel()->text(), QStringLiteral("Could not download it: fatal: no route"));

    QTest::mouseClick(sheet.fetchButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.failureLabel()->isVisible());
    fake.fetches[2].done(samplePreview(QStringLiteral("REJECT"), QStringLiteral("q-aaaaaaaaaaaaaaaa")));
    EXPECT_NE(sheet.findChild<ImportPreviewBody*>(), nullptr);
    EXPECT_TRUE(sheet.addButton()->isVisible());
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    EXPECT_FALSE(sheet.fetchButton()->isVisible());

    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(fake.discarded, std::vector<QString>{"q-aaaaaaaaaaaaaaaa"});
}

// A download the engine took whose pipeline.json the application cannot read: the form says
// why, in the interface language, and the download is dropped.
TEST(PipelineImportSheet, AnUnreadableDownloadSaysWhyOnTheForm)
{
    const QString out = qEnvironmentVariable("ORVANE_SHEET_PICTURES");
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        SCOPED_TRACE(language.toStdString());
        std::vector<std::unique_ptr<QTranslator>> tables;
        for (const QString& name : QDir(QStringLiteral(":/i18n")).entryList(QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (name.endsWith(QLatin1Char('_') + language + QStringLiteral(".qm")) && table->load(QStringLiteral(":/i18n/") + name)) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
        const auto removeTables = qScopeGuard([&] {
            for (const auto& table : tables)
                QCoreApplication::removeTranslator(table.get());
        });
        FakeSharingNeighbours fake;
        PipelineImportSheet sheet(fake);
        showActive(sheet);
        QTest::keyClicks(sheet.addressField(), QStringLiteral("octo/pipes"));
        QTest::keyClick(sheet.addressField(), Qt::Key_Return);
        ASSERT_EQ(fake.fetches.size(), 1u);
        PipelineShareRun run;
        run.exitStatus = 0;
        run.answer = QJsonObject{{QStringLiteral("quarantine"), QStringLiteral("q-0123456789abcdef")},
                                 {QStringLiteral("pipeline"), QJsonObject{{QStringLiteral("id"), QStringLiteral("x")},
                                                                          {QStringLiteral("nodes"), QStringLiteral("three steps")}}}};
        fake.fetches[0].done(PipelineAnswers::fetched(run));
        ASSERT_TRUE(sheet.addressField()->isVisible());
        ASSERT_TRUE(sheet.failureLabel()->isVisible());
        const QString said = sheet.failureLabel()->text();
        EXPECT_TRUE(said.contains(QStringLiteral("nodes"))) << said.toStdString();
        EXPECT_EQ(said.startsWith(QStringLiteral("Its pipeline.json")), language == QStringLiteral("en")) << said.toStdString();
        EXPECT_EQ(fake.discarded, std::vector<QString>{"q-0123456789abcdef"});
        if (!out.isEmpty()) {
            QDir().mkpath(out);
            sheet.grab().save(out + QStringLiteral("/import-unreadable-") + language + QStringLiteral(".png"));
        }
    }
}

TEST(PipelineImportSheet, AddingClosesTheSheetAndAFailureKeepsThePreview)
{
    FakeSharingNeighbours fake;
    QPointer<PipelineImportSheet> sheet = presentPipelineImportSheet(fake, nullptr);
    sheet->addressField()->setText(QStringLiteral("octo/pipes"));
    sheet->import().setSource(QStringLiteral("octo/pipes"));
    QTest::mouseClick(sheet->fetchButton(), Qt::LeftButton);
    fake.fetches[0].done(samplePreview());
    ASSERT_TRUE(sheet->addButton()->isEnabled());

    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    ASSERT_EQ(fake.installs.size(), 1u);
    EXPECT_FALSE(sheet->addButton()->isVisible());
    fake.installs[0].second(std::unexpected(PipelineImportFailure{PipelineImportFailure::Rejected{}}));
    EXPECT_TRUE(sheet->addButton()->isVisible());
    EXPECT_NE(sheet->findChild<ImportPreviewBody*>(), nullptr);
    EXPECT_EQ(sheet->failureLabel()->text(), QStringLiteral("The audit rejected it, so it cannot be added."));

    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_EQ(fake.installs.size(), 2u) << "Return adds in the preview";
    fake.installs[1].second(QStringLiteral("research"));
    EXPECT_EQ(fake.shown, std::vector<QString>{"research"});
    EXPECT_TRUE(waitFor("the sheet gone", [&] { return sheet.isNull(); }));
    EXPECT_TRUE(fake.discarded.empty());
}

TEST(PipelineExportSheet, PublishingAndSavingAsTheUserSeesThem)
{
    FakeSharingNeighbours fake;
    PipelineSummary summary;
    summary.id = QStringLiteral("daily-check");
    summary.kind = QStringLiteral("user");
    summary.name = QStringLiteral("Daily check");
    PipelineExportSheet sheet(fake, summary);
    showActive(sheet);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Share “Daily check”"));
    EXPECT_EQ(sheet.repositoryField()->text(), QStringLiteral("orvane-pipeline-daily-check"));
    EXPECT_TRUE(sheet.publishButton()->isEnabled());
    EXPECT_EQ(sheet.publishButton()->text(), QStringLiteral("Publish as a public repository"));

    sheet.repositoryField()->setFocus();
    QTest::keyClicks(sheet.repositoryField(), QStringLiteral(" x"));
    EXPECT_FALSE(sheet.publishButton()->isEnabled()) << "a space inside the name";
    sheet.repositoryField()->selectAll();
    QTest::keyClicks(sheet.repositoryField(), QStringLiteral("mine "));
    EXPECT_TRUE(sheet.publishButton()->isEnabled());
    QTest::mouseClick(sheet.privateBox(), Qt::LeftButton);
    EXPECT_EQ(sheet.publishButton()->text(), QStringLiteral("Publish as a private repository"));

    QTest::mouseClick(sheet.publishButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.publishButton()->isEnabled());
    EXPECT_FALSE(sheet.folderButton()->isEnabled());
    fake.exports[0].done(fake.exports[0].destination + QStringLiteral("/daily-check"));
    ASSERT_EQ(fake.publishes.size(), 1u);
    EXPECT_EQ(fake.publishes[0].repository, QStringLiteral("mine"));
    fake.publishes[0].done(QUrl(QStringLiteral("https://github.com/octo/mine")));
    ASSERT_TRUE(sheet.linkButton()->isVisible());
    EXPECT_EQ(sheet.linkButton()->text(), QStringLiteral("https://github.com/octo/mine"));
    EXPECT_EQ(sheet.resultLabel()->text(), QStringLiteral("Published privately. People you give access to can import it in Orvane."));
    QTest::mouseClick(sheet.linkButton(), Qt::LeftButton);
    EXPECT_EQ(fake.opened, std::vector<QUrl>{QUrl(QStringLiteral("https://github.com/octo/mine"))});

    QTest::mouseClick(sheet.folderButton(), Qt::LeftButton);
    EXPECT_EQ(fake.folderPanels, 1);
    EXPECT_TRUE(sheet.folderButton()->isEnabled()) << "a cancelled panel leaves the sheet as it was";
    EXPECT_TRUE(sheet.linkButton()->isVisible());

    fake.folderToChoose = QStringLiteral("/home/me");
    QTest::mouseClick(sheet.folderButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.resultLabel()->isVisible());
    // While it runs the sheet stays, so its outcome is seen: Done is off and Escape does nothing.
    EXPECT_FALSE(sheet.doneButton()->isEnabled());
    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    fake.exports[1].done(std::unexpected(PipelineToolError{PipelineToolError::Stale{}}));
    EXPECT_EQ(sheet.failureLabel()->text(), QStringLiteral("Someone changed this pipeline in the meantime."));
    EXPECT_TRUE(sheet.failureLabel()->isVisible());
    ASSERT_TRUE(sheet.doneButton()->isEnabled());
    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
}

// An address the engine names that is not https is shown but never handed to the browser.
TEST(PipelineExportSheet, APublishedAddressOpensOnlyWhenItIsHttps)
{
    FakeSharingNeighbours fake;
    PipelineSummary summary;
    summary.id = QStringLiteral("daily-check");
    summary.kind = QStringLiteral("user");
    PipelineExportSheet sheet(fake, summary);
    showActive(sheet);
    QTest::mouseClick(sheet.publishButton(), Qt::LeftButton);
    fake.exports[0].done(fake.exports[0].destination + QStringLiteral("/daily-check"));
    fake.publishes[0].done(QUrl(QStringLiteral("http://github.com/octo/a&b")));
    ASSERT_TRUE(sheet.linkButton()->isVisible());
    EXPECT_EQ(sheet.linkButton()->text(), QStringLiteral("http://github.com/octo/a&&b")) << "an \"&\" is no shortcut";
    EXPECT_FALSE(sheet.linkButton()->isEnabled());
    sheet.linkButton()->click();
    EXPECT_TRUE(fake.opened.empty());
}

// A download the audit did not pass is added only after the user's word; while the engine
// installs, Cancel and Escape are off; the preview names every file and says when nothing was
// validated.
TEST(PipelineImportSheet, TheUsersWordLeavingWhileInstallingAndWhatThePreviewTells)
{
    FakeSharingNeighbours fake;
    QPointer<PipelineImportSheet> sheet = presentPipelineImportSheet(fake, nullptr);
    sheet->import().setSource(QStringLiteral("octo/pipes"));
    sheet->import().fetch();
    PipelineImportPreview preview = samplePreview(QStringLiteral("WARN"));
    preview.files = {QStringLiteral("README.md"), QStringLiteral("pipeline.json"), QStringLiteral("run & hide.sh")};
    preview.validated = false;
    fake.fetches[0].done(preview);
    ASSERT_TRUE(sheet->confirmBox()->isVisible());
    EXPECT_FALSE(sheet->confirmBox()->isChecked());
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(fake.installs.empty()) << "Return does not add before the user's word";
    ASSERT_NE(sheet->findChild<ImportPreviewBody*>(), nullptr);
    const QString texts = shownTexts(*sheet->findChild<ImportPreviewBody*>());
    EXPECT_TRUE(texts.contains(QStringLiteral("README.md, pipeline.json, run & hide.sh"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Not validated: the validator’s answer could not be read."))) << texts.toStdString();

    QTest::mouseClick(sheet->confirmBox(), Qt::LeftButton);
    ASSERT_TRUE(sheet->addButton()->isEnabled());
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    ASSERT_EQ(fake.installs.size(), 1u);
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays while the engine installs";
    EXPECT_TRUE(fake.discarded.empty());
    fake.installs[0].second(std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{QStringLiteral("disk full")}}));
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_TRUE(sheet->confirmBox()->isChecked());
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor("the sheet closed", [&] { return sheet.isNull() || !sheet->isVisible(); }));
    EXPECT_EQ(fake.discarded, std::vector<QString>{preview.quarantine});
    EXPECT_TRUE(fake.shown.empty());

    // A passed download asks nothing, and a preview with a readable validation says nothing of it.
    FakeSharingNeighbours passFake;
    QPointer<PipelineImportSheet> passed = presentPipelineImportSheet(passFake, nullptr);
    passed->import().setSource(QStringLiteral("octo/pipes"));
    passed->import().fetch();
    passFake.fetches[0].done(samplePreview(QStringLiteral("PASS")));
    EXPECT_FALSE(passed->confirmBox()->isVisible());
    EXPECT_TRUE(passed->addButton()->isEnabled());
    ASSERT_NE(passed->findChild<ImportPreviewBody*>(), nullptr);
    EXPECT_FALSE(shownTexts(*passed->findChild<ImportPreviewBody*>()).contains(QStringLiteral("Not validated")));
    passed->reject();
}

// Every text of the sheet gets the height it needs, before and after a result and a
// failure come: the sheet grows with them instead of squeezing its texts, and holds no
// spare height that spreads its parts apart. The suggested name fits the field whole.
TEST(PipelineExportSheet, TheSheetIsAsTallAsWhatItShows)
{
    FakeSharingNeighbours fake;
    PipelineSummary summary;
    summary.id = QStringLiteral("daily-check");
    summary.kind = QStringLiteral("user");
    summary.name = QStringLiteral("Daily check");
    PipelineExportSheet sheet(fake, summary);
    showActive(sheet);
    const auto unfitted = [&sheet] {
        QApplication::processEvents();
        QStringList wrong;
        for (QLabel* label : sheet.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            if (label->height() != needed)
                wrong << QStringLiteral("%1: %2 for %3").arg(label->text().left(30)).arg(label->height()).arg(needed);
        }
        return wrong.join(QStringLiteral("; ")).toStdString();
    };
    EXPECT_EQ(unfitted(), "");
    const QLineEdit* field = sheet.repositoryField();
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 8);
    EXPECT_LE(field->width(), 240);

    const int idle = sheet.height();
    QTest::mouseClick(sheet.publishButton(), Qt::LeftButton);
    fake.exports[0].done(fake.exports[0].destination + QStringLiteral("/daily-check"));
    ASSERT_EQ(fake.publishes.size(), 1u);
    fake.publishes[0].done(QUrl(QStringLiteral("https://github.com/octo/orvane-pipeline-daily-check")));
    ASSERT_TRUE(sheet.linkButton()->isVisible());
    EXPECT_GT(sheet.height(), idle);
    EXPECT_EQ(unfitted(), "");

    fake.folderToChoose = QStringLiteral("/home/me");
    QTest::mouseClick(sheet.folderButton(), Qt::LeftButton);
    fake.exports[1].done(std::unexpected(PipelineToolError::message(
        QStringLiteral("a prompt of step work looks like it holds an access key (sk-…); nothing was written"))));
    ASSERT_TRUE(sheet.failureLabel()->isVisible());
    EXPECT_EQ(unfitted(), "");
}

} // namespace
} // namespace orvane
