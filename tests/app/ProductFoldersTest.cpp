#include "AppTestSupport.h"

#include "app/InterfaceLanguage.h"
#include "app/ProductFolders.h"
#include "core/ToastMessage.h"
#include "kit/ToastCard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

using namespace orvane;
using test::u;

namespace {

using Opened = app::ProductFolders::Opened;

// A fake tool that records its arguments and its pid, and then holds on when asked.
void fakeTool(const QString& folder, const QString& name, bool blocks)
{
    const QString path = folder + u("/") + name;
    test::writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$$\" > \"%1/%2.pid\"\nprintf '%s\\n' \"$@\" > \"%1/%2.args\"\n%3")
                              .arg(folder, name, blocks ? u("exec sleep 15\n") : QString())
                              .toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString argsOf(const QString& bin, const QString& tool)
{
    return QString::fromUtf8(test::readFile(bin + u("/") + tool + u(".args")));
}

// A file an agent wrote never goes to the desktop's opener, which could run it: an editor
// opens it, else it is shown in the file manager, and the opener gets at most its folder.
TEST(ProductFolders, AFileOpensInAnEditorOrIsRevealedButNeverGoesToTheOpener)
{
    const QString project = test::makeTempDir(u("files project"));
    QDir().mkpath(project + u("/tools"));
    struct Case {
        const char* name;
        QString file;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"a launcher", project + u("/tools/evil.desktop"), "[Desktop Entry]\nType=Application\nExec=sh -c 'touch pwned'\n"},
        {"a script", project + u("/run me.sh"), "#!/bin/sh\ntouch pwned\n"},
        {"a gone file", project + u("/gone.txt"), {}},
    };
    QObject context;
    for (const Case& c : cases) {
        if (!c.body.isEmpty()) {
            test::writeFile(c.file, c.body);
            QFile::setPermissions(c.file, QFile::permissions(c.file) | QFileDevice::ExeOwner);
        }
        const QString folder = QFileInfo(c.file).absolutePath();

        // With an editor: the editor gets the file as its one argument.
        const QString withEditor = test::makeTempDir(u("file-editor-bin"));
        fakeTool(withEditor, u("code"), true);
        fakeTool(withEditor, u("xdg-open"), false);
        std::optional<Opened> how;
        app::ProductFolders::openInEditor(c.file, &context, {{u("PATH"), withEditor + u(":/usr/bin:/bin")}},
                                          [&](Opened o) { how = o; }, QDBusConnection(u("no-bus-here")));
        ASSERT_TRUE(test::waitFor(c.name, [&] { return how.has_value(); }));
        EXPECT_EQ(*how, Opened::InEditor) << c.name;
        ASSERT_TRUE(test::waitFor(c.name, [&] { return !argsOf(withEditor, u("code")).isEmpty(); }));
        EXPECT_EQ(argsOf(withEditor, u("code")), c.file + u("\n")) << c.name;
        ::kill(test::readFile(withEditor + u("/code.pid")).trimmed().toInt(), SIGKILL);
        EXPECT_FALSE(QFile::exists(withEditor + u("/xdg-open.args"))) << c.name;

        // Without one, and without a file manager: the opener gets the file's folder only.
        const QString without = test::makeTempDir(u("file-opener-bin"));
        fakeTool(without, u("xdg-open"), false);
        how.reset();
        app::ProductFolders::openInEditor(c.file, &context, {{u("PATH"), without + u(":/usr/bin:/bin")}},
                                          [&](Opened o) { how = o; }, QDBusConnection(u("no-bus-here")));
        ASSERT_TRUE(test::waitFor(c.name, [&] { return how.has_value(); }));
        EXPECT_EQ(*how, Opened::Revealed) << c.name;
        ASSERT_TRUE(test::waitFor(c.name, [&] { return !argsOf(without, u("xdg-open")).isEmpty(); }));
        EXPECT_EQ(argsOf(without, u("xdg-open")), folder + u("\n")) << c.name;
    }
    EXPECT_FALSE(QFile::exists(project + u("/pwned")));
    EXPECT_FALSE(QFile::exists(project + u("/tools/pwned")));
}

TEST(ProductFolders, RevealingAFileWithoutAFileManagerOpensItsFolder)
{
    const QString bin = test::makeTempDir(u("reveal-file-bin"));
    fakeTool(bin, u("xdg-open"), false);
    const QString folder = test::makeTempDir(u("reveal file project"));
    const QString file = folder + u("/notes.desktop");
    test::writeFile(file, "[Desktop Entry]\n");
    QObject context;
    std::optional<app::ProductFolders::Shown> revealed;
    app::ProductFolders::reveal(file, &context, QDBusConnection(u("no-bus-here")), {{u("PATH"), bin + u(":/usr/bin:/bin")}},
                                [&](app::ProductFolders::Shown shown) { revealed = shown; });
    ASSERT_TRUE(test::waitFor("reveal", [&] { return revealed.has_value(); }));
    EXPECT_EQ(*revealed, app::ProductFolders::Shown::WithOpener);
    ASSERT_TRUE(test::waitFor("opener", [&] { return !argsOf(bin, u("xdg-open")).isEmpty(); }));
    EXPECT_EQ(argsOf(bin, u("xdg-open")), folder + u("\n"));
}

// Where no file manager answers and the desktop's opener gives up at once (no method for a
// folder), "Show in Files" is not met by nothing: the window says nothing could show the
// folder, in the interface language, and offers its path to copy. An opener that works shows
// no notice.
TEST(ProductFolders, NothingToShowTheFolderIsToldWithItsPathToCopy)
{
    test::AppModelFixture fixture(u("reveal-nothing"));
    AppModel& model = *fixture.model;
    const QString folder = test::makeTempDir(u("reveal nothing project"));
    const QString giving = test::makeTempDir(u("reveal-giving-up-bin"));
    test::writeFile(giving + u("/xdg-open"), "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    QFile::setPermissions(giving + u("/xdg-open"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QObject context;
    app::ProductFolders::revealTelling(folder, model, &context, QDBusConnection(u("no-bus-here")),
                                       {{u("PATH"), giving + u(":/usr/bin:/bin")}});
    ASSERT_TRUE(test::waitFor("the notice", [&] { return !model.toasts().isEmpty(); }));
    const ToastMessage notice = model.toasts().front();
    EXPECT_EQ(notice.text, u("Nothing could show the folder “") + folder + u("”: no file manager answered."));
    ASSERT_EQ(notice.actions.size(), 1);
    EXPECT_EQ(notice.actions.front().title, u("Copy the path"));
    QGuiApplication::clipboard()->clear();
    notice.actions.front().perform();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), folder);

    // The card as the window shows it, in both languages, for a person to look at.
    const QString out = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/build/e2e/app");
    QDir().mkpath(out);
    const auto picture = [&](const ToastMessage& toast, const QString& name) {
        kit::ToastCard card([](const QUuid&) {}, toast, kit::ToastTimings{});
        card.resize(card.sizeHint());
        EXPECT_TRUE(card.grab().save(out + u("/nothing-showed-") + name + u(".png")));
    };
    picture(notice, u("en"));
    app::InterfaceLanguage::activate(AppLanguage::Uk);
    EXPECT_EQ(app::ProductFolders::nothingShowedNotice(folder).actions.front().title, u("Скопіювати шлях"));
    EXPECT_TRUE(app::ProductFolders::nothingShowedNotice(folder).text.startsWith(u("Ніщо не змогло показати теку")));
    picture(app::ProductFolders::nothingShowedNotice(folder), u("uk"));
    app::InterfaceLanguage::activate(AppLanguage::En);

    const QString working = test::makeTempDir(u("reveal-working-bin"));
    fakeTool(working, u("xdg-open"), false);
    model.setToasts({});
    std::optional<app::ProductFolders::Shown> shown;
    app::ProductFolders::reveal(folder, &context, QDBusConnection(u("no-bus-here")), {{u("PATH"), working + u(":/usr/bin:/bin")}},
                                [&](app::ProductFolders::Shown how) { shown = how; });
    ASSERT_TRUE(test::waitFor("the opener", [&] { return shown.has_value(); }));
    EXPECT_EQ(*shown, app::ProductFolders::Shown::WithOpener);
    EXPECT_TRUE(model.toasts().isEmpty());
}

} // namespace
