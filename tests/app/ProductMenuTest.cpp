/*
 * Drives the product menu over an app model and a shell state, then runs the folder opening
 * against fake command-line tools. The menu tests set the route to a product, rebuild the items,
 * find an action by its text and trigger it, and read the effect from the stores, the shell state
 * or the route. After a change they call items() again before they read the new items. The folder
 * tests put shell scripts first in PATH, wait for the callback, and learn from the files those
 * scripts write which tool ran and with what argument.
 */
#include "AppTestSupport.h"

#include "app/ProductFolders.h"
#include "app/ProductMenu.h"
#include "app/ShellState.h"
#include "core/Navigation.h"
#include "engine/process/CommandResult.h"
#include "model/chat/DeliveryMode.h"
#include "model/common/UiText.h"
#include "model/product/ProductSheetMode.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <csignal>

using namespace orvane;
using app::ProductMenu;
using test::u;

namespace {

// The items as the user reads them: "-" for a divider, submenus as "name > item, item".
QStringList menuListing(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out.append(u("-"));
        } else if (QMenu* sub = action->menu()) {
            // Submenus are read one level deep, so a picker inside a resource's submenu appears as
            // its bare title, such as "Access". The "*" for a checked item is added at this level
            // only; a checked item of the menu passed in is listed without it.
            QStringList inner;
            for (QAction* a : sub->actions())
                inner.append(a->isSeparator() ? u("-") : (a->isChecked() ? u("*") : QString()) + a->text());
            out.append(action->text() + u(" > ") + inner.join(u(", ")));
        } else {
            out.append(action->text());
        }
    }
    return out;
}

// Searches depth first for the exact text and returns the first match, or null. An action's own
// text is tested before its submenu is entered, so a submenu can be found by its title and then
// opened with menu().
QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = menuAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// The order of the members matters: they are built from top to bottom, so the model reference
// needs the fixture before it, and the menu needs both the model and the shell. Destruction runs
// the other way, and the menu goes before what it refers to.
struct MenuFixture {
    // The items under test open these places.
    test::StandInSurfaces surfaces;
    test::AppModelFixture fixture{QStringLiteral("productmenu")};
    AppModel& model = *fixture.model;
    app::ShellState shell;
    ProductMenu menu{model, shell};

    QUuid product(const QString& name, std::vector<ProductResource> resources = {})
    {
        return model.products().createProduct(name, resources, {}).id;
    }
    // A project of nullopt gives a resource tied to no project; a fresh id gives one that points
    // at a project the store does not hold.
    ProductResource resource(const QString& name, std::optional<QUuid> project)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.projectID = project;
        return r;
    }
    // Rebuilds before it reads, so the list follows the current route and stores. Some tests call
    // it for the rebuild alone and drop the result.
    QStringList items()
    {
        menu.rebuild();
        return menuListing(menu.itemsMenu());
    }
};

TEST(ProductMenu, ButtonAndEmptyMenuOffAProduct)
{
    MenuFixture m;
    EXPECT_EQ(m.menu.toolTip(), u("Product actions"));
    EXPECT_EQ(m.menu.width(), ProductMenu::kWidth);
    EXPECT_EQ(m.menu.popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(m.items(), QStringList());
    for (Route::Kind kind : {Route::Kind::Products, Route::Kind::Automations, Route::Kind::Preflight}) {
        m.model.navigation().navigate(Route::of(kind));
        EXPECT_EQ(m.items(), QStringList()) << int(kind);
    }
    // A product removed since: no items.
    m.model.navigation().navigate(Route::product(QUuid::createUuid()));
    EXPECT_EQ(m.items(), QStringList());
}

TEST(ProductMenu, ItemsWithoutUsableResources)
{
    MenuFixture m;
    // Neither resource leads to a registered project: one names an unknown id, the other names
    // none.
    const QUuid id = m.product(u("Lantern"), {m.resource(u("Unregistered"), QUuid::createUuid()), m.resource(u("None"), std::nullopt)});
    m.model.navigation().navigate(Route::product(id));
    // The two dividers side by side are the edges of the resource section. It is empty here, as
    // neither resource gets a submenu, and the dividers stay, which gives 8 entries.
    EXPECT_EQ(m.items(), (QStringList{u("Rename…"), u("Pin to top"), u("-"), u("-"), u("Add a resource…"),
                                      u("Check readiness…"), u("-"), u("Remove product…")}));
}

TEST(ProductMenu, ActionsSetTheModel)
{
    MenuFixture m;
    const QUuid id = m.product(u("Lantern"));
    m.model.navigation().navigate(Route::product(id));
    m.items();
    menuAction(m.menu.itemsMenu(), u("Pin to top"))->trigger();
    EXPECT_TRUE(m.model.products().product(id)->pinned);
    // The label follows the pinned state only in the rebuilt items, and this check does that
    // rebuild, so "Unpin" can be found in the next step.
    EXPECT_TRUE(m.items().contains(u("Unpin")));
    menuAction(m.menu.itemsMenu(), u("Unpin"))->trigger();
    EXPECT_FALSE(m.model.products().product(id)->pinned);

    m.items();
    menuAction(m.menu.itemsMenu(), u("Rename…"))->trigger();
    EXPECT_EQ(m.shell.renamingProductID(), id);
    menuAction(m.menu.itemsMenu(), u("Add a resource…"))->trigger();
    EXPECT_EQ(m.shell.productSheet(), ProductSheetMode::addResource(id));
    menuAction(m.menu.itemsMenu(), u("Remove product…"))->trigger();
    EXPECT_EQ(m.shell.removingProductID(), id);
    // This comes last because it leaves the product's route, and off a product the menu has no
    // items. The back stack then ends with the product, so going to the readiness page keeps the
    // way back.
    menuAction(m.menu.itemsMenu(), u("Check readiness…"))->trigger();
    EXPECT_EQ(m.model.route(), Route::of(Route::Kind::Preflight));
    EXPECT_EQ(m.model.backStack().back(), Route::product(id));
}

TEST(ProductMenu, ResourceSubmenuPickers)
{
    MenuFixture m;
    const Project project = m.model.projects().addProject(test::makeTempDir(u("menu-project")));
    // The name holds an ampersand and markup. Qt reads a single "&" in an action's text as a
    // mnemonic mark, so the menu must double it, while the tags stay as plain text.
    const ProductResource app = m.resource(u("App & <b>Site</b>"), project.id);
    const QUuid id = m.product(u("Lantern"), {app});
    m.model.navigation().navigate(Route::product(id));
    const QStringList items = m.items();
    // The 8 fixed entries plus one submenu make 9, and the submenu stands at index 3, between the
    // two dividers. A wrong size stops the test here, before the index is used.
    ASSERT_EQ(items.size(), 9) << items.join(u("\n")).toStdString();
    EXPECT_EQ(items[3], u("App && <b>Site</b> > ") + uiText("Reveal in Finder") + u(", Open in editor, -, Access, -, Accepting work"));

    QAction* sub = m.menu.itemsMenu()->actions()[3];
    QMenu* access = menuAction(sub->menu(), u("Access"))->menu();
    // The listing puts no "*" on the items of the menu it is given, so the checked entry is tested
    // separately below.
    EXPECT_EQ(menuListing(access), (QStringList{u("Can edit"), u("Ask before editing")}));
    EXPECT_TRUE(access->actions()[0]->isChecked());
    QMenu* delivery = menuAction(sub->menu(), u("Accepting work"))->menu();
    EXPECT_TRUE(delivery->actions()[0]->isChecked()) << "no mode set reads as merging locally";

    access->actions()[1]->trigger();
    // The two pickers write to different places: access belongs to the resource within the
    // product, while delivery belongs to the project that the resource points at.
    EXPECT_EQ(m.model.products().product(id)->resources[0].access, ResourceAccess::Source);
    delivery->actions()[1]->trigger();
    EXPECT_EQ(m.model.projects().project(project.id)->delivery, DeliveryMode::Client);

    m.items();
    // The submenu is fetched again after the rebuild, so the checks read the new items and not the
    // pointer taken before the changes.
    sub = m.menu.itemsMenu()->actions()[3];
    EXPECT_TRUE(menuAction(sub->menu(), u("Ask before editing"))->isChecked());
    EXPECT_TRUE(menuAction(sub->menu(), u("Opens a pull request"))->isChecked());
    EXPECT_FALSE(menuAction(sub->menu(), u("Merges locally"))->isChecked());
    // Pictures are saved only when the variable names a folder; nothing is checked by them.
    if (const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR"); !dir.isEmpty()) {
        m.items();
        for (QMenu* shown : {m.menu.itemsMenu(), m.menu.itemsMenu()->actions()[3]->menu()}) {
            shown->popup(QPoint(0, 0));
            shown->grab().save(dir + u("/") + (shown == m.menu.itemsMenu() ? u("menu") : u("resource")) + u(".png"));
            shown->hide();
        }
    }
}

// A fake tool that records its arguments and its pid, and may hold on.
void fakeFolderTool(const QString& folder, const QString& name, bool blocks)
{
    const QString path = folder + u("/") + name;
    // The pid is written before the arguments, so a filled .args file means the pid can be read
    // too. With blocks set, exec replaces the shell by sleep under the same pid, and killing the
    // recorded pid ends the sleeper itself.
    test::writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$$\" > \"%1/%2.pid\"\nprintf '%s\\n' \"$@\" > \"%1/%2.args\"\n%3")
                              .arg(folder, name, blocks ? u("exec sleep 15\n") : QString())
                              .toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ProductFolders, EditorStartsDetachedWithThePathAsOneArgument)
{
    using Opened = app::ProductFolders::Opened;
    struct Case {
        const char* name;
        QStringList tools;
        QString expected;
        Opened how;
    };
    const std::vector<Case> cases = {
        {"cursor first", {u("cursor"), u("code"), u("xdg-open")}, u("cursor"), Opened::InEditor},
        {"code without cursor", {u("code"), u("xdg-open")}, u("code"), Opened::InEditor},
        {"the opener last", {u("xdg-open")}, u("xdg-open"), Opened::WithOpener},
    };
    // A shell that parsed this path would split it at the space, trip over the quotes or run the
    // touch. The tool must get it unchanged, as one argument.
    const QString folder = test::makeTempDir(u("editor project")) + u("/it's $(touch pwned) \"x\"");
    QDir().mkpath(folder);
    QObject context;
    for (const Case& c : cases) {
        const QString bin = test::makeTempDir(u("editor-bin-") + u(c.name).replace(u(" "), u("-")));
        for (const QString& tool : c.tools)
            fakeFolderTool(bin, tool, true);
        std::optional<Opened> status;
        // The fake folder comes first in PATH, so its tools win over system tools of the same
        // name; the system folders still supply commands such as sleep.
        app::ProductFolders::openInEditor(folder, &context, {{u("PATH"), bin + u(":/usr/bin:/bin")}},
                                          [&](Opened how) { status = how; });
        // The editor blocks for 15 s; the command ends long before its 10 s time-out.
        ASSERT_TRUE(test::waitFor(c.name, [&] { return status.has_value(); }));
        EXPECT_EQ(*status, c.how) << c.name;
        ASSERT_TRUE(test::waitFor(c.name, [&] { return QFile::exists(bin + u("/") + c.expected + u(".args")); }));
        // The shell creates the file before printf fills it, so its existence is not enough to
        // read it.
        ASSERT_TRUE(test::waitFor(c.name, [&] { return !test::readFile(bin + u("/") + c.expected + u(".args")).isEmpty(); }));
        EXPECT_EQ(QString::fromUtf8(test::readFile(bin + u("/") + c.expected + u(".args"))), folder + u("\n")) << c.name;
        const int pid = test::readFile(bin + u("/") + c.expected + u(".pid")).trimmed().toInt();
        // Text that is no number reads as 0, and kill with 0 would signal the test's own process
        // group; 1 is the init process. Neither may reach the kill below.
        ASSERT_GT(pid, 1);
        ::kill(pid, SIGKILL);
        for (const QString& tool : c.tools)
            if (tool != c.expected)
                EXPECT_FALSE(QFile::exists(bin + u("/") + tool + u(".args"))) << c.name << " " << tool.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + u("/pwned")));

    // A relative path is never handed on.
    bool ran = false;
    // A tool would take "-rf" for an option. The callback stays silent as well, so the caller gets
    // no answer for such a path.
    app::ProductFolders::openInEditor(u("-rf"), &context, {}, [&](app::ProductFolders::Opened) { ran = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(ProductFolders, RevealWithoutAFileManagerOpensTheFolder)
{
    const QString bin = test::makeTempDir(u("reveal-bin"));
    fakeFolderTool(bin, u("xdg-open"), false);
    const QString folder = test::makeTempDir(u("reveal project"));
    QObject context;
    std::optional<app::ProductFolders::Shown> revealed;
    // No connection of this name was opened, so the bus object is not connected and no file
    // manager can be asked over it. That leaves the opener on PATH, which gets the folder itself.
    app::ProductFolders::reveal(folder, &context, QDBusConnection(u("no-bus-here")), {{u("PATH"), bin + u(":/usr/bin:/bin")}},
                                [&](app::ProductFolders::Shown shown) { revealed = shown; });
    ASSERT_TRUE(test::waitFor("reveal", [&] { return revealed.has_value(); }));
    EXPECT_EQ(*revealed, app::ProductFolders::Shown::WithOpener);
    ASSERT_TRUE(test::waitFor("opener", [&] { return !test::readFile(bin + u("/xdg-open.args")).isEmpty(); }));
    EXPECT_EQ(QString::fromUtf8(test::readFile(bin + u("/xdg-open.args"))), folder + u("\n"));
}

} // namespace
