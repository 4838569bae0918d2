// The application's real window with the application's real registrations: every menu item,
// shortcut, sidebar row and button, toolbar button, product menu item and palette row is
// used once, and none of them may show an empty place, or a control without a name.
#include "AppTestSupport.h"

#include "app/AppCommands.h"
#include "app/AppEntry.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/SettingsWindow.h"
#include "app/ShellState.h"
#include "app/palette/CommandPalette.h"
#include "app/root/DetailSurface.h"
#include "app/root/OverlayLayer.h"
#include "app/root/RootView.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/ChatRows.h"
#include "app/sidebar/Destinations.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/ProductRow.h"
#include "app/sidebar/SidebarFoot.h"
#include "app/sidebar/SidebarParts.h"
#include "app/sidebar/SidebarView.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"
#include "model/run/Automation.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/inspector/views/skills/SkillsSection.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillsScreen.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvane;
using app::SurfaceFactory;

namespace {

// What the window shows at one moment, as far as an opener can change it.
struct Shown {
    // An opener may delete widgets seen before it ran, so the pointers of the earlier moment are
    // only compared, while those of the later one are also followed.
    QSet<const QWidget*> blanks;
    QSet<const QWidget*> dialogs;
    QSet<const QWidget*> overlays;
    const QWidget* screen = nullptr;
    bool inspector = false;
};

// A menu item's text as it reads, without the mark of its Alt letter.
QString plainText(const QAction* action)
{
    // Removing a mark and searching on from the place after it keeps the second half of a doubled
    // one: A && B has marks at 2 and 3, loses the first and reads A & B. A mark at the very end
    // stands before no letter and stays.
    QString text = action->text();
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size(); at = text.indexOf(QLatin1Char('&'), at + 1))
        text.remove(at, 1);
    return text;
}

// Something a user can see or use inside: a widget of a class beyond the bare QWidget that
// is not a blank place.
bool hasSubstance(const QWidget* surface)
{
    // Looks at the descendants, hidden ones too, and not at the surface itself, so a lone QLabel
    // returned as a whole surface has no substance by this measure.
    for (const QWidget* widget : surface->findChildren<QWidget*>()) {
        // A subclass without Q_OBJECT reports QWidget's own meta object, so it counts as bare
        // here.
        if (widget->metaObject() != &QWidget::staticMetaObject && !SurfaceFactory::isEmptyPlace(widget))
            return true;
    }
    return false;
}

// The controls a screen reader would call by their role alone: shown, and named by nothing.
QStringList unnamedControls()
{
    static const QSet<QAccessible::Role> controls{
        QAccessible::Button, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::SpinBox,
        QAccessible::Slider, QAccessible::PageTab, QAccessible::Link, QAccessible::MenuItem,
    };
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible() || !widget->window()->isVisible())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        // A widget without an accessible interface is passed over, and a name made of spaces
        // counts as none.
        if (!face || !controls.contains(face->role()) || !face->text(QAccessible::Name).trimmed().isEmpty())
            continue;
        found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
    }
    found.sort();
    return found;
}

// Drives the application's own entry, window and registrations through its openers. Each one
// becomes a step() that starts from rest(), compares the window before and after, and writes to
// three lists: what was walked, what showed something empty and which controls had no name. The
// lists are read after the walk, so one run reports its findings together instead of stopping at
// the first. Another Walk starts with the registrations made anew, since the destructor resets the
// shared factory.
class Walk {
public:
    Walk()
        : m_entry(static_cast<QApplication&>(*QCoreApplication::instance()))
    {
        // Order counts: the window, model and shell are taken from the entry after build(), and
        // the seed writes into that model.
        m_entry.build();
        m_root = m_entry.window()->showRoot(*m_entry.model(), *m_entry.shellState(), m_entry.updates());
        m_entry.bringForward();
        seed();
    }
    ~Walk()
    {
        rest();
        m_entry.finish();
        // The factory is shared by the whole process. Without the reset, a maker a test put in
        // would still be there for the next Walk.
        SurfaceFactory::shared().reset();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    [[nodiscard]] AppModel& model() const { return *m_entry.model(); }
    [[nodiscard]] app::ShellState& shell() const { return *m_entry.shellState(); }
    [[nodiscard]] app::MainWindow& window() const { return *m_entry.window(); }
    [[nodiscard]] app::RootView& root() const { return *m_root; }
    [[nodiscard]] const QStringList& failures() const { return m_failures; }
    [[nodiscard]] const QStringList& unnamed() const { return m_unnamed; }
    [[nodiscard]] const QStringList& walked() const { return m_walked; }

    // Every opener the window offers, each from the same resting state.
    void all()
    {
        menus();
        shortcuts();
        sidebar();
        toolbar();
        palette();
    }

    void menus()
    {
        for (QAction* action : actionsOf(window().menuBar()->actions())) {
            if (isQuit(action) || !action->isVisible() || !action->isEnabled())
                continue;
            step(QStringLiteral("menu item ") + plainText(action), [action] { action->trigger(); });
        }
    }

    // The keys of every menu item, the hidden ones included: a hidden item's key opens nothing.
    void shortcuts()
    {
        for (QAction* action : actionsOf(window().menuBar()->actions())) {
            if (isQuit(action))
                continue;
            for (const QKeySequence& keys : action->shortcuts()) {
                const QKeyCombination combination = keys[0];
                // The name carries the key and the item's text, as in shortcut Ctrl+, (Settings…),
                // because the tests below look steps up in this form.
                step(QStringLiteral("shortcut ") + keys.toString() + QStringLiteral(" (") + plainText(action) + QLatin1Char(')'),
                     [this, combination] { QTest::keyClick(&window(), combination.key(), combination.keyboardModifiers()); });
            }
        }
    }

    void sidebar()
    {
        rest();
        app::SidebarView& side = *root().sidebar();
        click(QStringLiteral("sidebar header"), side.header());
        click(QStringLiteral("sidebar search"), side.searchField());
        click(QStringLiteral("sidebar Skills"), side.skillsRow());
        using Row = app::SidebarDestinations::Row;
        for (auto [row, name] : {std::pair{Row::Automations, "Automations"}, {Row::Pipelines, "Pipelines"}, {Row::Browser, "Browser"}})
            click(QStringLiteral("sidebar ") + QLatin1String(name), side.destinations()->row(row));
        click(QStringLiteral("sidebar +"), side.addButton());
        click(QStringLiteral("sidebar settings"), side.foot()->settingsButton());

        app::ProductGroupView* group = side.group(m_product);
        // ASSERT leaves this method alone: the failure is recorded and all() goes on with the
        // toolbar.
        ASSERT_NE(group, nullptr);
        click(QStringLiteral("product row"), group->productRow());
        click(QStringLiteral("product row new chat"), group->productRowState()->newChatButton());
        menuItems(QStringLiteral("product row menu"), [group](QMenu* menu) { group->productRowState()->fillActions(menu); });
        // The archive opened, so its rows are there too.
        if (!group->chatRowState(m_archived))
            QTest::mouseClick(group->archiveHeader(), Qt::LeftButton);
        for (QUuid chat : {m_chat, m_archived}) {
            app::ChatRowBase* row = group->chatRowState(chat);
            ASSERT_NE(row, nullptr);
            click(QStringLiteral("chat row ") + row->chat().title, row->button());
            // The row is looked up by id at each filling, because the sidebar may have rebuilt its
            // rows since and left the earlier pointer stale. The group is kept by pointer, so it
            // has to last through these steps.
            menuItems(QStringLiteral("chat row menu ") + row->chat().title, [group, chat](QMenu* menu) {
                if (app::ChatRowBase* again = group->chatRowState(chat))
                    again->fillMenu(menu);
            });
        }
    }

    void toolbar()
    {
        rest();
        click(QStringLiteral("toolbar palette"), root().paletteButton());
        click(QStringLiteral("toolbar appearance"), root().appearanceButton());
        click(QStringLiteral("toolbar inspector"), root().inspectorButton());
        auto* menu = qobject_cast<QToolButton*>(root().productMenu());
        if (!menu || !root().productMenuShown())
            return;
        // Its items are built afresh on every opening, so each is found again by its text.
        QMenu* items = menu->menu();
        QStringList texts;
        // The menu is filled on this signal, so emitting it by hand makes the items without
        // putting a popup on the screen, which could take the mouse and keys from the window.
        emit items->aboutToShow();
        for (QAction* action : actionsOf(items->actions()))
            texts.append(action->text());
        for (const QString& text : texts) {
            // These hand the folder to programs outside the application.
            if (text == uiText("Reveal in Finder") || text == uiText("Open in editor"))
                continue;
            step(QStringLiteral("product menu ") + text, [items, text] {
                emit items->aboutToShow();
                for (QAction* fresh : actionsOf(items->actions())) {
                    if (fresh->text() == text) {
                        // Leaves at once, since the trigger may rebuild the menu and delete the
                        // actions still in this list.
                        fresh->trigger();
                        return;
                    }
                }
            });
        }
    }

    void palette()
    {
        // The empty query gives the palette's opening list. The others aim at what seed() made:
        // the product Lantern, the chat Plan, the automation Nightly and the file report.html.
        for (const QString& query : {QString(), QStringLiteral("Lantern"), QStringLiteral("Plan"), QStringLiteral("Nightly"),
                                     QStringLiteral("report")}) {
            rest();
            app::CommandPalette* shown = openPalette(query);
            if (!shown)
                return;
            const qsizetype count = shown->rows().size();
            for (qsizetype i = 0; i < count; ++i) {
                const QString title = shown->shown().value(i).title;
                step(QStringLiteral("palette row ") + title + QStringLiteral(" for “") + query + QStringLiteral("”"), [this, query, i] {
                    // The reopened palette may hold fewer rows than the count, so the index is
                    // checked before the click.
                    if (app::CommandPalette* again = openPalette(query); again && i < again->rows().size())
                        QTest::mouseClick(again->rows()[i], Qt::LeftButton);
                });
                // The step may have closed this palette and deleted it, so the next title is read
                // from a new one.
                shown = openPalette(query);
                if (!shown)
                    return;
            }
        }
        rest();
    }

private:
    // Gives the walk something behind its openers: a product with a project folder, a chat with a
    // report, an archived chat and an automation. Harbor is a second product without resources.
    // The names matter, because the palette queries and the expected step names repeat them.
    void seed()
    {
        const QString folder = test::makeTempDir(QStringLiteral("walk-project"));
        const Project project = model().projects().addProject(folder);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = QStringLiteral("app");
        resource.projectID = project.id;
        m_product = model().products().createProduct(QStringLiteral("Lantern"), {resource}, {}).id;
        model().products().createProduct(QStringLiteral("Harbor"), {}, {});

        ConversationStore& chats = model().conversations();
        m_archived = chats.createChat(m_product).id;
        chats.renameChat(m_archived, QStringLiteral("Old notes"));
        chats.setArchived(m_archived, true);
        m_chat = chats.createChat(m_product).id;
        chats.renameChat(m_chat, QStringLiteral("Plan"));
        ChatSessionBinding binding;
        binding.reportPaths = {folder + QStringLiteral("/report.html")};
        chats.setSession(binding, m_chat);
        test::writeFile(folder + QStringLiteral("/report.html"), "<p>done</p>");

        // No trigger is set, so the automation is listed but no schedule makes it fall due during
        // the walk.
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.productID = m_product;
        automation.projectID = project.id;
        automation.createdAt = test::kNow;
        automation.updatedAt = test::kNow;
        automation.name = QStringLiteral("Nightly");
        model().automations().add(automation);

    }

    // Quit and Close Window open nothing: they take away the window the walk walks.
    static bool isQuit(const QAction* action)
    {
        return action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q))
               || action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W));
    }

public:
    [[nodiscard]] QUuid product() const { return m_product; }
    [[nodiscard]] QAction* command(app::AppCommand command) const { return window().findChild<app::MenuCommands*>()->action(command); }
    // The texts of a menu filled as its opening fills it.
    [[nodiscard]] static QStringList texts(const std::function<void(QMenu*)>& fill)
    {
        // The menu lives for this call alone and takes the actions it made with it, so their texts
        // are returned and not the actions.
        QMenu menu;
        fill(&menu);
        QStringList found;
        for (QAction* action : actionsOf(menu.actions()))
            found.append(action->text());
        return found;
    }
    void settle() { rest(); }
    [[nodiscard]] app::CommandPalette* paletteFor(const QString& query) { return openPalette(query); }

    // The items of the menus, submenus opened, dividers left out.
    static QList<QAction*> actionsOf(const QList<QAction*>& actions)
    {
        QList<QAction*> found;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            // An item that opens a submenu is replaced by that submenu's items, at any depth, and
            // does not appear itself.
            if (QMenu* sub = action->menu())
                found += actionsOf(sub->actions());
            else
                found.append(action);
        }
        return found;
    }

private:
    // A click as the user makes it, only on what the user can see.
    void click(const QString& name, QAbstractButton* button)
    {
        // A missing or hidden button makes no step and no failure, so a test that relies on it has
        // to look for its name in walked().
        if (!button || !button->isVisibleTo(&window()))
            return;
        step(name, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    // Each item of a menu filled afresh, as a context menu is on every opening.
    void menuItems(const QString& name, const std::function<void(QMenu*)>& fill)
    {
        // This first filling only yields the texts. A step fills a menu of its own after rest(),
        // so the action it triggers acts on the resting state and not on what the item before it
        // left behind. A text no longer there in the second filling opens nothing, yet its step is
        // listed.
        QMenu listing;
        fill(&listing);
        for (QAction* action : actionsOf(listing.actions())) {
            const QString text = action->text();
            step(name + QStringLiteral(": ") + text, [fill, text] {
                QMenu menu;
                fill(&menu);
                for (QAction* fresh : actionsOf(menu.actions())) {
                    if (fresh->text() == text) {
                        fresh->trigger();
                        return;
                    }
                }
            });
        }
    }

    app::CommandPalette* openPalette(const QString& query)
    {
        // Opens the palette through the shell's state and takes it out of its overlay layer. The
        // result is null when there is no layer or its content is not a palette, which callers
        // have to check. The query goes in right away, so the rows can be read after the call.
        shell().setSearchPresented(true);
        app::OverlayLayer* layer = root().overlay(SurfaceFactory::Overlay::Palette);
        auto* shown = layer ? qobject_cast<app::CommandPalette*>(layer->content()) : nullptr;
        if (shown)
            shown->field()->setText(query);
        return shown;
    }

    [[nodiscard]] Shown shown() const
    {
        Shown now;
        // Goes through the widgets of the whole application, so places in a dialog or a window of
        // its own are found as well as those in the main window.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!widget->isVisible())
                continue;
            if (SurfaceFactory::isEmptyPlace(widget))
                now.blanks.insert(widget);
            if (widget->isWindow() && qobject_cast<QDialog*>(widget))
                now.dialogs.insert(widget);
        }
        for (auto which : {SurfaceFactory::Overlay::Palette, SurfaceFactory::Overlay::VariantGallery, SurfaceFactory::Overlay::ReportViewer}) {
            if (app::OverlayLayer* layer = root().overlay(which))
                now.overlays.insert(layer);
        }
        now.screen = root().detail()->screen();
        now.inspector = root().inspectorOpen();
        return now;
    }

    // One opener from the resting state; what it showed that is empty is named.
    void step(const QString& name, const std::function<void()>& open)
    {
        rest();
        const Shown before = shown();
        open();
        // Lets queued work run, so a surface that comes up through the event queue is part of the
        // later picture.
        QCoreApplication::processEvents();
        const Shown after = shown();
        m_walked.append(name);
        QStringList empty;
        // Blank places carry a mark and are found wherever they stand. The checks after this one
        // ask a wider question, whether a new dialog, overlay, screen or inspector holds a real
        // widget at all, so an unmarked bare widget is caught too.
        for (const QWidget* blank : after.blanks) {
            if (!before.blanks.contains(blank))
                empty.append(blank->objectName());
        }
        for (const QWidget* dialog : after.dialogs) {
            if (!before.dialogs.contains(dialog) && !hasSubstance(dialog))
                empty.append(QStringLiteral("a window with nothing in it (") + dialog->objectName() + QLatin1Char(')'));
        }
        for (const QWidget* layer : after.overlays) {
            if (!before.overlays.contains(layer) && !hasSubstance(layer))
                empty.append(QStringLiteral("an overlay with nothing in it"));
        }
        if (after.screen && after.screen != before.screen && !hasSubstance(after.screen))
            empty.append(QStringLiteral("a screen with nothing in it (") + after.screen->objectName() + QLatin1Char(')'));
        if (after.inspector && !before.inspector && !hasSubstance(root().inspector()))
            empty.append(QStringLiteral("an inspector with nothing in it"));
        // The words after the name are relied on: the test that plants empty places matches the
        // name followed by showed.
        if (!empty.isEmpty())
            m_failures.append(name + QStringLiteral(" showed ") + empty.join(QStringLiteral(", ")));
        // Looks at whatever is visible and not just at what is new, so an unnamed control of the
        // resting window turns up under step after step.
        if (const QStringList unnamed = unnamedControls(); !unnamed.isEmpty())
            m_unnamed.append(name + QStringLiteral(" showed controls without a name: ") + unnamed.join(QStringLiteral(", ")));
    }

    // The product's chat shown, come to from all products, with nothing over the window.
    void rest()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // reject() leaves a dialog as Escape does, so nothing typed or chosen in it is taken
            // over.
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
        if (app::SettingsWindow* settings = app::SettingsWindow::current())
            settings->close();
        app::ShellState& state = shell();
        // These fields stand behind the sheets, editors and overlays, and clearing them closes
        // what the last step opened. A new field of this kind needs its line here, or its surface
        // would lie over the steps that follow.
        state.setSearchPresented(false);
        state.setProductSheet(std::nullopt);
        state.setRenamingProductID(std::nullopt);
        state.setRemovingProductID(std::nullopt);
        state.setRenamingChatID(std::nullopt);
        state.setAutomationEditor(std::nullopt);
        state.setTaskDetailID(std::nullopt);
        state.setVariantGalleryItemID(std::nullopt);
        state.setInspectorShown(false);
        model().setReportViewer(std::nullopt);
        model().setWebPreview(std::nullopt);
        // Route and stacks are set outright, since navigating would add to the history. Back thus
        // leads to the products and Forward to nothing at the start of a step, whatever the one
        // before it did.
        model().setRoute(Route::product(m_product));
        model().setBackStack({Route::of(Route::Kind::Products)});
        model().setForwardStack({});
        // The order counts: the changes above may close widgets and schedule their deletion while
        // events run, and processEvents does not deliver those DeferredDelete events itself. Sent
        // here, they clear the old widgets away before shown() looks.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The keys reach the menus' shortcuts only while one of the application's windows is active.
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    app::AppEntry m_entry;
    app::RootView* m_root = nullptr;
    QUuid m_product;
    QUuid m_chat;
    QUuid m_archived;
    QStringList m_failures;
    QStringList m_unnamed;
    QStringList m_walked;
};

TEST(NoEmptySurface, NoOpenerOfTheRealWindowShowsAnEmptyPlace)
{
    Walk walk;
    // ORVANE_SHOT_DIR keeps a picture of the window for a look.
    if (const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR"); !dir.isEmpty()) {
        walk.settle();
        // The size takes effect in the layout once events have run, so they run before the grab.
        // It stays for the walk below.
        walk.window().resize(1380, 900);
        QCoreApplication::processEvents();
        walk.window().grab().save(dir + QStringLiteral("/window.png"));
    }
    walk.all();
    EXPECT_EQ(walk.failures(), QStringList()) << walk.failures().join(QLatin1Char('\n')).toStdString();
    // The walk reached the openers that are there: the menus, the rows, the palette's results.
    const QString walked = walk.walked().join(QLatin1Char('\n'));
    // A walk that reached little would also end without failures, so these names must be among the
    // steps. They are matched inside the joined text: shortcut Ctrl+K is found at the start of a
    // longer step name that goes on with the item's text in parentheses.
    for (const char* expected : {"menu item Go to…", "shortcut Ctrl+K", "sidebar search", "product row menu: New chat",
                                 "chat row menu Plan: Rename…", "chat row menu Plan: Make it an automation…",
                                 "chat row menu Plan: Archive chat…", "product menu Merges locally", "palette row Lantern for “”",
                                 "palette row Plan for “Plan”", "menu item Settings…",
                                 "shortcut Ctrl+, (Settings…)", "sidebar settings"})
        EXPECT_TRUE(walked.contains(QString::fromUtf8(expected))) << expected << "\n" << walked.toStdString();
}

// Whatever an opener shows, a screen reader can say what each button, field and box in it
// is: none is known by its role alone.
TEST(NoEmptySurface, EveryControlAnOpenerShowsHasAName)
{
    Walk walk;
    walk.all();
    // An empty list of unnamed controls means something only if enough openers were used.
    EXPECT_GT(walk.walked().size(), 40);
    EXPECT_EQ(walk.unnamed(), QStringList()) << walk.unnamed().join(QLatin1Char('\n')).toStdString();
}

// Every screen and sheet of the window has a maker once the application registered its own,
// but for the few left unbuilt on purpose, whose openers stay hidden.
TEST(NoEmptySurface, EveryScreenAndSheetIsBuiltOrLeftUnbuiltOnPurpose)
{
    // Built for its registrations; no opener is used here.
    Walk walk;
    const SurfaceFactory& factory = SurfaceFactory::shared();
    int screens = 0;
    // Counts up the enum until a value has no name, so the values have to run from 0 without a
    // gap. An early stop would show in the two counts at the end.
    for (int i = 0; !SurfaceFactory::screenName(app::DetailScreen(i)).isEmpty(); ++i, ++screens) {
        const auto screen = app::DetailScreen(i);
        // The two answers must differ: a screen has a maker or is marked as left unbuilt, not both
        // and not neither.
        EXPECT_NE(factory.has(screen), SurfaceFactory::leftUnbuilt(screen))
            << SurfaceFactory::screenName(screen).toStdString() << (factory.has(screen) ? " is built" : " has no maker");
    }
    int sheets = 0;
    for (int i = 0; !SurfaceFactory::sheetName(SurfaceFactory::Sheet(i)).isEmpty(); ++i, ++sheets) {
        const auto sheet = SurfaceFactory::Sheet(i);
        EXPECT_NE(factory.has(sheet), SurfaceFactory::leftUnbuilt(sheet))
            << SurfaceFactory::sheetName(sheet).toStdString() << (factory.has(sheet) ? " is built" : " has no maker");
    }
    EXPECT_EQ(screens, 9);
    EXPECT_EQ(sheets, 7);
}

// The inspector's way to every skill on the machine shows once the skills screen is there, and
// takes the window to it, as the sidebar's Skills does.
TEST(NoEmptySurface, TheInspectorsWayToEverySkillOpensTheSkillsScreen)
{
    Walk walk;
    const QUuid product = walk.model().products().products().front().id;
    walk.model().navigation().navigate(Route::product(product));
    walk.shell().setInspectorShown(true);
    SkillsSection* section = nullptr;
    ASSERT_TRUE(test::waitFor("the inspector's skills section", [&] {
        // Looked up on each try, as the inspector may be built only once events have run.
        section = walk.root().inspector() ? walk.root().inspector()->findChild<SkillsSection*>() : nullptr;
        return section && section->isVisible();
    }));
    ASSERT_TRUE(section->allSkillsButton()->isVisibleTo(section));
    QTest::mouseClick(section->allSkillsButton(), Qt::LeftButton);
    // The route follows the click directly; the screen itself may take some events, so it is
    // waited for.
    EXPECT_EQ(walk.model().route(), Route::of(Route::Kind::Skills));
    ASSERT_TRUE(test::waitFor("the skills screen", [&] {
        auto* screen = walk.window().findChild<SkillsScreen*>();
        return screen && screen->isVisible();
    }));
}

// The walk itself fails when an opener is left to a place with nothing in it.
TEST(NoEmptySurface, TheWalkNamesAnOpenerLeftToAnEmptyPlace)
{
    struct Case {
        const char* name;
        std::function<void()> registerEmpty;
        QStringList openers;
    };
    // A widget with no children and no mark, which hasSubstance() turns down. The skills case uses
    // emptyPlace() instead, which shown() finds by its mark, so both ways of telling an empty
    // place are tried.
    const auto bare = [](QWidget* parent) { return new QWidget(parent); };
    const std::vector<Case> cases = {
        {"a blank skills screen",
         [] {
             SurfaceFactory::shared().setScreen(app::DetailScreen::Skills, [](AppModel&, const app::DetailChoice&, QWidget* parent) {
                 return SurfaceFactory::emptyPlace(QStringLiteral("skills"), parent);
             });
         },
         {QStringLiteral("menu item Skills"), QStringLiteral("shortcut Ctrl+Shift+S (Skills)"), QStringLiteral("sidebar Skills")}},
        {"a rename sheet with nothing in it",
         [bare] { SurfaceFactory::shared().setSheet(SurfaceFactory::Sheet::RenameProduct, [bare](AppModel&, const QString&, QWidget* parent) { return bare(parent); }); },
         {QStringLiteral("product row menu: Rename…"), QStringLiteral("product menu Rename…")}},
        {"a settings window with nothing in it",
         [bare] { SurfaceFactory::shared().setWindow(SurfaceFactory::Window::Settings, bare); },
         {QStringLiteral("menu item Settings…"), QStringLiteral("shortcut Ctrl+, (Settings…)"), QStringLiteral("sidebar settings")}},
    };
    for (const Case& c : cases) {
        // Building the Walk registers the real makers, so the empty one has to come after it and
        // before all(). The Walk's destructor resets the factory, and the next case starts from
        // the real makers again.
        Walk walk;
        c.registerEmpty();
        walk.all();
        for (const QString& opener : c.openers) {
            // Matching up to the word showed keeps an opener from being taken for another whose
            // name begins the same way.
            const bool named = std::any_of(walk.failures().cbegin(), walk.failures().cend(),
                                           [&](const QString& failure) { return failure.startsWith(opener + QStringLiteral(" showed ")); });
            EXPECT_TRUE(named) << c.name << ": " << opener.toStdString() << "\n" << walk.failures().join(QLatin1Char('\n')).toStdString();
        }
    }
}

// An opener shows once its place has a maker, whenever that maker comes, and hides again
// when it goes.
TEST(NoEmptySurface, OpenersFollowTheMakers)
{
    using F = SurfaceFactory;
    const auto screenMaker = [](AppModel&, const app::DetailChoice&, QWidget* parent) -> QWidget* { return new QLabel(QStringLiteral("screen"), parent); };
    const auto sheetMaker = [](AppModel&, const QString&, QWidget* parent) -> QWidget* { return new QLabel(QStringLiteral("sheet"), parent); };
    // The inspector case looks for this label by its class to tell that the piece itself was put
    // in.
    const auto pieceMaker = [](AppModel&, app::ShellState&, QWidget* parent) -> QWidget* { return new QLabel(QStringLiteral("piece"), parent); };
    struct Case {
        const char* name;
        // False registers an empty function, which counts as having no maker.
        std::function<void(bool)> make;
        // The result is compared as a whole list, so the openers have to be read in the order they
        // stand in openers.
        std::function<QStringList(Walk&)> openersShown;
        QStringList openers;
    };
    const auto visible = [](QWidget* widget, QWidget& window) { return widget->isVisibleTo(&window); };
    const std::vector<Case> cases = {
        {"the add-product sheet",
         [&](bool on) { F::shared().setSheet(F::Sheet::AddProduct, on ? F::SheetMaker(sheetMaker) : F::SheetMaker()); },
         [&](Walk& w) {
             QStringList shown;
             if (visible(w.root().sidebar()->addButton(), w.window()))
                 shown.append(QStringLiteral("+"));
             if (w.command(app::AppCommand::NewProduct)->isVisible())
                 shown.append(QStringLiteral("New Product…"));
             // The product menu's items are read on its opening.
             QMenu* items = qobject_cast<QToolButton*>(w.root().productMenu())->menu();
             emit items->aboutToShow();
             for (QAction* action : Walk::actionsOf(items->actions()))
                 if (action->text() == QStringLiteral("Add a resource…"))
                     shown.append(action->text());
             return shown;
         },
         {QStringLiteral("+"), QStringLiteral("New Product…"), QStringLiteral("Add a resource…")}},
        {"the rename and remove sheets",
         [&](bool on) {
             F::shared().setSheet(F::Sheet::RenameProduct, on ? F::SheetMaker(sheetMaker) : F::SheetMaker());
             F::shared().setSheet(F::Sheet::RemoveProduct, on ? F::SheetMaker(sheetMaker) : F::SheetMaker());
         },
         [](Walk& w) {
             const QStringList row = Walk::texts([&w](QMenu* menu) { w.root().sidebar()->group(w.product())->productRowState()->fillActions(menu); });
             QStringList shown;
             for (const QString& text : {QStringLiteral("Rename…"), QStringLiteral("Remove product…")})
                 if (row.contains(text))
                     shown.append(text);
             return shown;
         },
         {QStringLiteral("Rename…"), QStringLiteral("Remove product…")}},
        {"the skills screen",
         [&](bool on) { F::shared().setScreen(app::DetailScreen::Skills, on ? F::ScreenMaker(screenMaker) : F::ScreenMaker()); },
         [&](Walk& w) {
             QStringList shown;
             if (visible(w.root().sidebar()->skillsRow(), w.window()))
                 shown.append(QStringLiteral("row"));
             if (w.command(app::AppCommand::Skills)->isVisible())
                 shown.append(QStringLiteral("menu"));
             return shown;
         },
         {QStringLiteral("row"), QStringLiteral("menu")}},
        {"the browser screen",
         [&](bool on) { F::shared().setScreen(app::DetailScreen::Browser, on ? F::ScreenMaker(screenMaker) : F::ScreenMaker()); },
         [&](Walk& w) {
             QStringList shown;
             if (visible(w.root().sidebar()->destinations()->row(app::SidebarDestinations::Row::Browser), w.window()))
                 shown.append(QStringLiteral("row"));
             return shown;
         },
         {QStringLiteral("row")}},
        {"the settings window",
         [&](bool on) { F::shared().setWindow(F::Window::Settings, on ? F::WindowMaker([](QWidget* parent) { return new QLabel(QStringLiteral("panes"), parent); }) : F::WindowMaker()); },
         [&](Walk& w) {
             QStringList shown;
             if (visible(w.root().sidebar()->foot()->settingsButton(), w.window()))
                 shown.append(QStringLiteral("gear"));
             if (w.command(app::AppCommand::Settings)->isVisible())
                 shown.append(QStringLiteral("menu"));
             return shown;
         },
         {QStringLiteral("gear"), QStringLiteral("menu")}},
        {"the inspector",
         [&](bool on) { F::shared().setPiece(F::Piece::Inspector, on ? F::PieceMaker(pieceMaker) : F::PieceMaker()); },
         [&](Walk& w) {
             QStringList shown;
             if (visible(w.root().inspectorButton(), w.window()))
                 shown.append(QStringLiteral("button"));
             if (w.command(app::AppCommand::ProductDetails)->isVisible())
                 shown.append(QStringLiteral("menu"));
             // The button and the menu item could show while the place stayed empty, so the
             // maker's label is looked for inside.
             if (w.root().inspector()->findChild<QLabel*>())
                 shown.append(QStringLiteral("content"));
             return shown;
         },
         {QStringLiteral("button"), QStringLiteral("menu"), QStringLiteral("content")}},
        {"the report viewer",
         [&](bool on) { F::shared().setOverlay(F::Overlay::ReportViewer, on ? F::PieceMaker(pieceMaker) : F::PieceMaker()); },
         [](Walk& w) {
             QStringList shown;
             // The opener read here is a palette result that carries a report path. The query is
             // the name of the file seed() tied to the chat Plan.
             if (app::CommandPalette* palette = w.paletteFor(QStringLiteral("report.html")))
                 for (const app::SearchResult& result : palette->shown())
                     if (result.reportPath)
                         shown.append(QStringLiteral("palette row"));
             w.settle();
             return shown;
         },
         {QStringLiteral("palette row")}},
    };
    // One window serves the cases, so makers come and go while it is open, and each case leaves
    // its place without one.
    Walk w;
    for (const Case& c : cases) {
        // The application may register the real maker already: the case starts without it.
        c.make(false);
        // Gives the window a round of events to follow the change before the openers are read.
        w.settle();
        EXPECT_EQ(c.openersShown(w), QStringList()) << c.name << " before its maker";
        c.make(true);
        w.settle();
        EXPECT_EQ(c.openersShown(w), c.openers) << c.name << " once made";
        // Hiding after having been shown is a different path from never having shown, so the
        // removal is tried twice.
        c.make(false);
        w.settle();
        EXPECT_EQ(c.openersShown(w), QStringList()) << c.name << " once its maker went";
    }
}

} // namespace
