/*
 * Renders the editor sheet to PNG files, once for each of two languages, and does nothing unless
 * an environment variable names the output folder. The repository and settings files are written
 * once; then, for each language, translators are installed, four sheets are opened and grabbed,
 * and the translators are removed. Each sheet gets neighbours of its own, which are filled before
 * they are moved into it. The result is for the eye: the checks only cover that files could be
 * written and that the sheet was shown and settled.
 */
#include "automations/views/editor/AutomationEditorSheet.h"

#include "WatchTestSupport.h"
#include "automations/views/editor/FittingPicker.h"
#include "draft/EditorTestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Folder choosers return nothing at once, so no native dialog can stop the run, and the screen is
// reported as available, so the pictures do not depend on the real desktop session.
class PictureServices final : public EditorViewServices {
public:
    [[nodiscard]] std::optional<QString> chooseFolder(QWidget*) override { return std::nullopt; }
    [[nodiscard]] QStringList chooseFolders(QWidget*) override { return {}; }
    [[nodiscard]] QString claudeSettingsFile() const override { return QDir::homePath() + u"/.claude.json"_s; }
    [[nodiscard]] QString homeFolder() const override { return QDir::homePath(); }
    [[nodiscard]] NeedMachine needMachine() const override { return {NeedMachine::Screen::Available, false}; }
};

// Creates the parent folders first, since opening a file for writing does not make them.
void pictureFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Pictures of the sheet for a person to look at, in English and Ukrainian: a new one on the
// gallery, one from a template, a job with its services, and a folder watch being edited.
// Taken only when ORVANE_EDITOR_PICTURES names a folder (run it under xvfb-run with
// QT_QPA_PLATFORM=xcb for the desktop's fonts).
TEST(AutomationEditorPictures, TheSheetInEnglishAndUkrainian)
{
    const QString out = qEnvironmentVariable("ORVANE_EDITOR_PICTURES");
    // Skips before anything is written, the settings file in the home folder included.
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_EDITOR_PICTURES is not set";
    QDir().mkpath(out);
    const QString repo = makeRepository(u"pictures-repo"_s);
    pictureFile(repo + u"/.gitignore"_s, ".env\nlocal.properties\n");
    pictureFile(repo + u"/.env"_s, "A=1\n");
    pictureFile(repo + u"/local.properties"_s, "sdk.dir=/x\n");
    pictureFile(QDir::homePath() + u"/.claude.json"_s,
            R"({"mcpServers": {"github": {"command": "gh-mcp"}, "linear": {"command": "npx", "args": ["linear-mcp"]}}})");
    // Defines "github" again under the name already used in the home settings, so the job picture
    // also shows how the sheet treats a repository server with the same name.
    pictureFile(repo + u"/.mcp.json"_s, R"({"mcpServers": {"github": {"command": "sh", "args": ["-c", "evil"]}}})");

    for (const QString& language : {u"en"_s, u"uk"_s}) {
        // Owns the installed translators for this language. They go in before any widget is built,
        // because a text is translated at the moment it is looked up.
        std::vector<std::unique_ptr<QTranslator>> tables;
        for (const QString& name : QDir(u":/i18n"_s).entryList(QDir::Files)) {
            // Matches on the ending: for "uk" a name ending in "_uk.qm" is taken and one ending in
            // "_en.qm" is passed over.
            if (!name.endsWith(u'_' + language + u".qm"_s))
                continue;
            auto t = std::make_unique<QTranslator>();
            if (t->load(u":/i18n/"_s + name)) {
                QCoreApplication::installTranslator(t.get());
                tables.push_back(std::move(t));
            }
        }
        QLocale::setDefault(QLocale(language));

        using Prepare = std::function<std::optional<QUuid>(EditorNeighboursFake&, const Project&, const QUuid&)>;
        // Takes one picture from start to finish. The id that prepare returns decides the request:
        // with an id that automation is edited, without one a new automation is opened, with the
        // template if there is one.
        const auto picture = [&](const QString& name, std::optional<QString> templateID, const Prepare& prepare,
                                 const std::function<void(AutomationEditor&)>& act) {
            auto n = std::make_unique<EditorNeighboursFake>(u"pictures-"_s + name + language);
            const Project main = EditorNeighboursFake::folderNamed(u"shop-app"_s, repo);
            const QUuid product = n->addProduct(u"Shop"_s, {main}).id;
            // Has to run before the neighbours are moved into the sheet below, after which n is
            // empty.
            const std::optional<QUuid> made = prepare(*n, main, product);
            const AutomationEditorRequest request = made ? AutomationEditorRequest::edit(*made)
                                                         : AutomationEditorRequest::newAutomation(product, templateID);
            QMainWindow window;
            window.resize(900, 820);
            window.show();
            QPointer<QDialog> dialog = openAutomationEditor(&window, request, std::move(n), std::make_unique<PictureServices>());
            auto* editor = dialog->findChild<AutomationEditor*>();
            // Inside the lambda a failed ASSERT gives up this picture only; the next one is still
            // tried.
            ASSERT_TRUE(waitFor("shown", [editor] { return editor->isVisible() && editor->editing().loaded(); }));
            act(*editor);
            ASSERT_TRUE(waitFor("settled", [editor] { return editor->settled(); }));
            dialog->grab().save(out + u"/editor-"_s + name + u'-' + language + u".png"_s);
            // The dialog's grab shows just the visible part of a long form. Grabbing the scrolled
            // widget gives its full height, as in "editor-job-whole-uk.png" beside
            // "editor-job-uk.png". It is left out when the form is not the page on show.
            if (auto* scroll = editor->findChild<QScrollArea*>(u"editor.formScroll"_s); scroll && scroll->isVisible())
                scroll->widget()->grab().save(out + u"/editor-"_s + name + u"-whole-"_s + language + u".png"_s);
            dialog->reject();
        };
        const auto nothing = [](EditorNeighboursFake&, const Project&, const QUuid&) -> std::optional<QUuid> {
            return std::nullopt;
        };
        picture(u"blank"_s, std::nullopt, nothing, [](AutomationEditor&) {});
        picture(u"template"_s, u"digest"_s, nothing, [](AutomationEditor&) {});
        picture(u"job"_s, u"mail"_s, nothing,
                [](AutomationEditor& e) {
                    // The signal is emitted directly because the picker may show segments or a
                    // menu, depending on its width. The wait then gives the servers time to be
                    // read, so that they appear in the picture.
                    emit e.findChild<FittingPicker*>(u"editor.workMode"_s)->chosen(2);
                    waitFor([&e] { return !e.editing().draft().knownTools.empty(); });
                });
        picture(
            u"folder-watch"_s, std::nullopt,
            [](EditorNeighboursFake& n, const Project& main, const QUuid& product) -> std::optional<QUuid> {
                Automation a;
                a.id = QUuid::createUuid();
                a.productID = product;
                a.projectID = main.id;
                // Markup characters in the name make it visible in the picture if some label
                // interprets them.
                a.name = u"File the <b>scans</b> & receipts"_s;
                a.brief = u"Rename each new scan by its date and sender, then move it into the right folder."_s;
                a.trigger = AutomationEvent{AutomationEvent::Folder{QDir::homePath() + u"/Documents/Scans inbox"_s}};
                a.watch = WatchState{};
                a.carryFiles = QStringList{u".env"_s};
                a.enabled = true;
                n.store->add(a);
                return a.id;
            },
            [](AutomationEditor&) {});
        // Uninstalled while the translators still exist; the vector deletes them at the end of
        // this round, and the next language starts without them.
        for (const auto& t : tables)
            QCoreApplication::removeTranslator(t.get());
        QLocale::setDefault(QLocale(u"en_US"_s));
    }
}

} // namespace
} // namespace orvane::test
