/*
 * Builds the whole inspector panel for one well-filled product and chat, checks which sections
 * show, and saves a picture of it on request. Translators are installed first, then the model, the
 * report files and the chat's session are set up, and only then is the panel created and its read
 * answered with a failed verification. The order counts: the widgets take their texts from the
 * installed tables, and the reports are found through the paths in the session. The translators
 * and the default locale belong to the whole process, so they are put back at the end.
 */
#include "inspector/InspectorTestSupport.h"

#include "core/Route.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/reports/ChatReportPort.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/inspector/views/reports/ReportsSections.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

using Section = ProductInspector::Section;

// Answers the same for any chat, never generating and always stale, so the reports section does
// not change while the picture is taken. Requests and openings are ignored.
class StillReportPort final : public ChatReportPort {
public:
    [[nodiscard]] bool generating(const QUuid&) const override { return false; }
    [[nodiscard]] bool stale(const QUuid&) const override { return true; }
    void request(const QUuid&) override {}
    void open(const QUuid&, const QString&, const QString&) override {}
};

class PictureViewNeighbours final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return true; }
    // Hands out the address of its own member, so the port lives as long as these neighbours,
    // which the panel owns.
    [[nodiscard]] ChatReportPort* chatReports() override { return &port; }
    StillReportPort port;
};

// The whole panel of a product with a chat whose work was checked and reported on, in the
// interface language of ORVANE_PICTURE_LANGUAGE; kept as a PNG in ORVANE_INSPECTOR_PICTURES
// when that is set (run it under a real display for the fonts a user sees).
TEST(InspectorPicture, EverySectionOfAReportedChat)
{
    const QString language = qEnvironmentVariable("ORVANE_PICTURE_LANGUAGE", u"en"_s);
    // installTranslator does not take ownership, so the tables have to be kept alive here for as
    // long as they are installed.
    std::vector<std::unique_ptr<QTranslator>> tables;
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // setDefault is called.
    const QLocale before;
    if (language != u"en"_s) {
        QLocale::setDefault(QLocale(language));
        const QDir folder(u":/i18n"_s);
        // Takes each table whose name ends in the language, for example "*_uk.qm" for "uk". A file
        // that does not load is left out.
        for (const QString& name : folder.entryList({u"*_"_s + language + u".qm"_s}, QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(folder.filePath(name))) {
                QCoreApplication::installTranslator(table.get());
                tables.push_back(std::move(table));
            }
        }
        // Without a single table the panel would be in English under another language's name, so
        // the test stops here.
        ASSERT_FALSE(tables.empty());
    }

    SheetModel app(u"picture"_s);
    AppModel& model = *app.model;
    const QString root = makeTempDir(u"picture-root"_s);
    const QString repo = makeRepository(root + u"/harbor-app"_s, true);
    const ProductResource resource = folderResource(model, repo, u"harbor-app"_s);
    const Product product = model.products().createProduct(u"Harbor"_s, {resource}, {});
    // The ampersand and the tag are typed text and should appear in the picture as they stand.
    model.products().setSummary(u"The harbour's booking site & its <b>admin</b> pages"_s, product.id);
    model.products().setBrief(u"Keep the booking flow working on phones.\nNever change the payment provider's settings; "
                              "ask first when a change touches prices."_s,
                              product.id);
    model.setRoute(Route::product(product.id));
    const Chat chat = model.conversations().createChat(product.id);
    model.conversations().renameChat(chat.id, u"Fix the login"_s);
    model.conversations().setOpenChat(chat.id, product.id);

    const QDateTime now = QDateTime::currentDateTime();
    // Writes a small report page and returns its path. The folder's name starts with the date,
    // hour and minute of the given time, followed by a hyphen and the name, as in "…-login-fix".
    const auto folderOf = [&](const QDateTime& at, const QString& name) {
        const QString folder = repo + u"/artifacts/"_s + at.toString(u"yyyy-MM-dd-HHmm"_s) + u'-' + name;
        QDir().mkpath(folder);
        writeFile(folder + u"/index.html"_s, "<html></html>");
        return folder + u"/index.html"_s;
    };
    // The three are nine days, one day and one hour, and half an hour old, all counted from the
    // same moment.
    const QString first = folderOf(now.addDays(-9), u"first-pass"_s);
    const QString second = folderOf(now.addDays(-1).addSecs(-3600), u"checkout-questions"_s);
    const QString third = folderOf(now.addSecs(-1800), u"login-fix"_s);
    // Placed beside the second report's page, this file is what gives that report a question. Its
    // row is the one waited for below.
    writeFile(QFileInfo(second).dir().filePath(u"decisions.json"_s),
              R"({"title":"Checkout choices","items":[{"id":"q","title":"Keep guest checkout?"}]})");
    ChatSessionBinding binding;
    binding.projectPath = repo;
    binding.claudeSessionID = u"s-1"_s;
    binding.reportPaths = {first, second, third};
    model.conversations().setSession(binding, chat.id);

    auto views = std::make_unique<PictureViewNeighbours>();
    InspectorPanel panel(model, std::make_unique<ScriptedInspectorNeighbours>(), std::move(views));
    // One hour, so no timed read follows the one answered here and changes the panel before it is
    // drawn.
    panel.inspector().setReadPause(1000 * 3600);
    panel.resize(292, 1150);
    panel.show();
    // The neighbours were moved into the panel, so they are fetched back from its inspector. The
    // cast holds because the panel was given exactly this type above.
    auto& scripted = static_cast<ScriptedInspectorNeighbours&>(panel.inspector().neighbours());
    ASSERT_TRUE(waitFor("the first read", [&] { return !scripted.inspections.empty(); }));
    // The list of changed files is empty, which is why Changes is missing from the sections
    // expected below.
    ChatInspectorSnapshot snap = snapshotOf(repo, {}, resource.projectID, u"fix/login"_s);
    Evidence evidence;
    evidence.overallStatus = CriterionStatus::Fail;
    const auto criterion = [](const QString& name, CriterionStatus status, const QString& note) {
        EvidenceCriterion c;
        c.criterion = name;
        c.status = status;
        c.note = note;
        return c;
    };
    // One criterion for each of three outcomes. The long name and note have to wrap for the
    // content to keep within the panel's width, and the last has no note at all.
    evidence.criteria = {
        criterion(u"Unit tests pass"_s, CriterionStatus::Pass, u"214 passed in 38 s"_s),
        criterion(u"Signing in works on a phone-sized window, with the keyboard open and the page scrolled"_s,
                  CriterionStatus::Fail,
                  u"The “Sign in” button sits under the keyboard at 375 px wide; the page does not scroll it into view, "
                  "so the form cannot be sent without closing the keyboard first, which testers will not guess."_s),
        criterion(u"Screenshots compared"_s, CriterionStatus::Skipped, {}),
    };
    snap.evidence = evidence;
    scripted.answerInspection(snap);
    auto* reports = static_cast<ReportsSection*>(panel.section(Section::Reports));
    ASSERT_NE(reports, nullptr);
    // The mark for questions may come later than the rows, so the wait covers both. The second of
    // three rows is the middle one, whether the list runs from old to new or the other way.
    ASSERT_TRUE(waitFor("the questions", [&] {
        const auto rows = reports->rows();
        return rows.size() == 3 && rows[1]->facts().questions;
    }));
    // Lets pending layout work run before the sections and widths are read.
    QCoreApplication::processEvents();
    const std::vector<Section> shown = panel.shownSections();
    EXPECT_EQ(shown, (std::vector<Section>{Section::Resources, Section::Verification, Section::Reports,
                                           Section::Instructions, Section::Skills}));

    // The cards keep to the panel's width.
    EXPECT_LE(panel.findChild<QScrollArea*>()->widget()->width(), panel.width());
    // The language is part of the file name, so runs in several languages can share a folder. A
    // picture that cannot be written fails the test.
    if (const QString out = qEnvironmentVariable("ORVANE_INSPECTOR_PICTURES"); !out.isEmpty()) {
        QDir().mkpath(out);
        EXPECT_TRUE(panel.grab().save(out + u"/inspector-reports-"_s + language + u".png"_s));
    }
    // Taken out before the tables are destroyed, so that later tests in the same process get their
    // texts untranslated again.
    for (const auto& table : tables)
        QCoreApplication::removeTranslator(table.get());
    QLocale::setDefault(before);
}

} // namespace
} // namespace orvane::test
