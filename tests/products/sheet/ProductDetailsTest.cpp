/*
 * Checks how a product's details are edited and how a product is removed, first on the form and
 * the removal calls alone, then through the real widgets driven by key and mouse events. Each test
 * builds its own model over fresh state folders, acts on it, and reads the outcome back from the
 * products store, which the form, the sheet and the question work on too. Widget tests put their
 * content into a shown dialog and wait for focus or layout before they act or measure. The last
 * test measures both widgets in two languages and can save pictures of them.
 */
#include "products/sheet/ProductDetailsForm.h"
#include "products/sheet/ProductRemoval.h"
#include "products/views/sheet/ProductDetailsSheet.h"
#include "products/views/sheet/RemoveProductQuestion.h"

#include "SheetTestSupport.h"
#include "core/Navigation.h"
#include "persistence/ProductsStore.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Save writes the name trimmed, summary and brief as typed, and only what the user changed:
// a brief written elsewhere while the sheet was open stays.
TEST(ProductDetailsTest, SaveWritesOnlyWhatTheUserChanged)
{
    SheetModel app(QStringLiteral("details"));
    ProductsStore& products = app.model->products();
    const Product p = products.createProduct(QStringLiteral("Lantern"), {}, QStringLiteral("old brief"));
    products.setSummary(QStringLiteral("Walks"), p.id);

    ProductDetailsForm form(products, p.id);
    ASSERT_TRUE(form.exists());
    EXPECT_EQ(form.summary, QStringLiteral("Walks"));
    // Written to the store behind the open form, whose own brief is left untouched. A save that
    // wrote all three fields would put "old brief" back.
    products.setBrief(QStringLiteral("the foreman's brief"), p.id);
    form.name = QStringLiteral("  Lantern Two\n");
    form.summary = QStringLiteral(" Night walks ");
    ASSERT_TRUE(form.save());
    const Product after = *products.product(p.id);
    EXPECT_EQ(after.name, QStringLiteral("Lantern Two"));
    EXPECT_EQ(after.summary, QStringLiteral(" Night walks "));
    EXPECT_EQ(after.brief, QStringLiteral("the foreman's brief"));

    // A new form, so it starts from what the first save stored. An emptied summary counts as a
    // change and has to be written, not taken for a field nobody touched.
    ProductDetailsForm cleared(products, p.id);
    cleared.summary.clear();
    cleared.brief = QStringLiteral(" kept as typed ");
    ASSERT_TRUE(cleared.save());
    EXPECT_TRUE(products.product(p.id)->summary.isEmpty());
    EXPECT_EQ(products.product(p.id)->brief, QStringLiteral(" kept as typed "));

    // A name of only spaces and a newline is empty once trimmed, and that refuses the save as a
    // whole: the changed brief is not stored either.
    ProductDetailsForm blank(products, p.id);
    blank.name = QStringLiteral(" \n ");
    blank.brief = QStringLiteral("lost?");
    EXPECT_FALSE(blank.canSave());
    EXPECT_FALSE(blank.save());
    EXPECT_EQ(products.product(p.id)->brief, QStringLiteral(" kept as typed "));
}

// Removing the product the window shows turns it to the first product left (pinned first)
// or to all products, without history; another screen stays; Undo brings it back and opens it.
TEST(ProductDetailsTest, RemovalMovesTheWindowAndUndoBringsItBack)
{
    struct Case {
        const char* what;
        bool showingIt;
        bool othersLeft;
    };
    const Case cases[] = {
        {"shown, others left", true, true},
        {"shown, the last one", true, false},
        {"another screen", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetModel app(QStringLiteral("remove"));
        ProductsStore& products = app.model->products();
        // The ampersand and tags must come out unchanged in the question and the toast, neither
        // escaped nor stripped.
        const Product gone = products.createProduct(QStringLiteral("Gone & <i>co</i>"), {}, {});
        std::optional<Product> pinned;
        // Plain is created before Pinned, so landing on Pinned shows that the pin decides and not
        // the order of creation.
        if (c.othersLeft) {
            products.createProduct(QStringLiteral("Plain"), {}, {});
            pinned = products.createProduct(QStringLiteral("Pinned"), {}, {});
            products.togglePinned(pinned->id);
        }
        const Route elsewhere = Route::of(Route::Kind::Skills);
        app.model->navigation().navigate(c.showingIt ? Route::product(gone.id) : elsewhere);
        // Copied before the removal, to compare with the history after it.
        const auto history = app.model->backStack();

        EXPECT_EQ(ProductRemoval::question(gone), QStringLiteral("Remove “Gone & <i>co</i>”?"));
        ProductRemoval::remove(*app.model, gone.id);
        EXPECT_FALSE(products.product(gone.id).has_value());
        ASSERT_EQ(products.removed().size(), 1u);
        // The three cases give, in turn, the pinned product, the list of all products, and the
        // Skills screen, which stays although a pinned product exists.
        const Route expected = !c.showingIt ? elsewhere
                               : pinned     ? Route::product(pinned->id)
                                            : Route::of(Route::Kind::Products);
        EXPECT_EQ(app.model->route(), expected);
        EXPECT_EQ(app.model->backStack(), history) << "no history for the switch";
        ASSERT_EQ(app.model->toasts().size(), 1);
        // A copy, so the action being performed does not depend on the model's toast list, which
        // may change while it runs.
        const ToastMessage toast = app.model->toasts().front();
        EXPECT_EQ(toast.text, QStringLiteral("Removed Gone & <i>co</i>"));
        ASSERT_EQ(toast.actions.size(), 1);
        EXPECT_EQ(toast.actions.front().title, QStringLiteral("Undo"));
        toast.actions.front().perform();
        EXPECT_TRUE(products.product(gone.id).has_value());
        // Holds for the third case too: Undo leaves the Skills screen and opens the product.
        EXPECT_EQ(app.model->route(), Route::product(gone.id));
    }
}

// Shows a widget inside a dialog of its own, so a test can see whether the widget closes its
// window. The dialog is a member and the content its child, so both go when this goes out of
// scope.
template <class Content>
struct InDialog {
    QDialog dialog;
    Content* content;
    // The content is made by a callable because it needs the dialog as its parent, and the dialog
    // exists only once this object is being built.
    template <class Make> explicit InDialog(Make make)
    {
        auto* layout = new QVBoxLayout(&dialog);
        content = make(&dialog);
        layout->addWidget(content);
        dialog.show();
        // Key focus goes to a widget only in an active window. Activation arrives through the
        // event loop, which is why the tests wait for the name field's focus before typing.
        dialog.activateWindow();
    }
};

// The details sheet: a blank name disables Save, Ctrl+Return saves and closes, Escape
// stores nothing.
TEST(ProductDetailsTest, TheSheetSavesFromTheKeyboardAndEscapeKeepsTheProduct)
{
    SheetModel app(QStringLiteral("details-sheet"));
    ProductsStore& products = app.model->products();
    const Product p = products.createProduct(QStringLiteral("Lantern"), {}, QStringLiteral("brief"));
    {
        InDialog<ProductDetailsSheet> s([&](QWidget* parent) { return new ProductDetailsSheet(products, p.id, parent); });
        auto* name = s.content->findChild<QLineEdit*>(QStringLiteral("productDetails.name"));
        ASSERT_TRUE(waitFor("the name field's focus", [&] { return name->hasFocus(); }));
        EXPECT_EQ(name->text(), QStringLiteral("Lantern"));
        QTest::keyClicks(name, QStringLiteral(" Two"));
        // Sent to the name field, so the key has to take effect from inside the content, not only
        // on the dialog itself.
        QTest::keyClick(name, Qt::Key_Escape);
        EXPECT_FALSE(s.dialog.isVisible());
        EXPECT_EQ(products.product(p.id)->name, QStringLiteral("Lantern"));
    }
    InDialog<ProductDetailsSheet> s([&](QWidget* parent) { return new ProductDetailsSheet(products, p.id, parent); });
    auto* name = s.content->findChild<QLineEdit*>(QStringLiteral("productDetails.name"));
    auto* save = s.content->findChild<QWidget*>(QStringLiteral("productDetails.save"));
    ASSERT_TRUE(waitFor("the name field's focus", [&] { return name->hasFocus(); }));
    // The space replaces the selected name, leaving a text that is not empty but blank after
    // trimming.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Space);
    EXPECT_FALSE(save->isEnabled());
    // The shortcut must obey the same rule as the disabled button, so the dialog stays open.
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(s.dialog.isVisible());
    // The field now holds " Harbor " with the earlier space in front; it is stored as "Harbor".
    QTest::keyClicks(name, QStringLiteral("Harbor "));
    EXPECT_TRUE(save->isEnabled());
    auto* brief = s.content->findChild<QPlainTextEdit*>(QStringLiteral("productDetails.brief"));
    // Without this the "!" would go in wherever the cursor stands, and the expected text is
    // "brief!".
    brief->moveCursor(QTextCursor::End);
    QTest::keyClicks(brief, QStringLiteral("!"));
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(s.dialog.isVisible());
    EXPECT_EQ(products.product(p.id)->name, QStringLiteral("Harbor"));
    EXPECT_EQ(products.product(p.id)->brief, QStringLiteral("brief!"));
}

// A product removed elsewhere while its details sheet is open: Save says so, stores
// nothing and keeps the sheet open with the edits; once the product is back, Save stores them.
TEST(ProductDetailsTest, SavingAProductGoneMeanwhileIsToldAndKeepsTheEdits)
{
    SheetModel app(QStringLiteral("details-gone"));
    ProductsStore& products = app.model->products();
    const Product p = products.createProduct(QStringLiteral("Lantern & <b>co</b>"), {}, QStringLiteral("brief"));
    InDialog<ProductDetailsSheet> s([&](QWidget* parent) { return new ProductDetailsSheet(products, p.id, parent); });
    auto* name = s.content->findChild<QLineEdit*>(QStringLiteral("productDetails.name"));
    auto* brief = s.content->findChild<QPlainTextEdit*>(QStringLiteral("productDetails.brief"));
    auto* refusal = s.content->findChild<QLabel*>(QStringLiteral("productDetails.refusal"));
    ASSERT_TRUE(refusal);
    ASSERT_TRUE(waitFor("the name field's focus", [&] { return name->hasFocus(); }));
    EXPECT_FALSE(refusal->isVisible());
    // Moves to the end and drops any selection, so the typed text is added to the name and does
    // not replace it.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral(" Two"));
    brief->moveCursor(QTextCursor::End);
    QTest::keyClicks(brief, QStringLiteral(" and more"));

    // Removed straight through the store, without the window switch and toast that ProductRemoval
    // brings.
    products.removeProduct(p.id, kNow);
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(s.dialog.isVisible());
    EXPECT_TRUE(refusal->isVisible());
    // The refusal gives the stored name, without the " Two" typed into the field.
    EXPECT_EQ(refusal->text(), QStringLiteral("“Lantern & <b>co</b>” is no longer there, so nothing was saved."));
    // Checked apart from the text, since text() returns the same string either way; under Qt's
    // automatic format the tags could be rendered as bold.
    EXPECT_EQ(refusal->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("Lantern & <b>co</b> Two"));
    EXPECT_EQ(brief->toPlainText(), QStringLiteral("brief and more"));
    EXPECT_FALSE(products.product(p.id).has_value());
    ASSERT_EQ(products.removed().size(), 1u);
    EXPECT_EQ(products.removed().front().product.name, QStringLiteral("Lantern & <b>co</b>"));

    // The same sheet is still open, so this second save proves that the refused one lost no edits.
    ASSERT_TRUE(products.restoreProduct(p.id));
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(s.dialog.isVisible());
    EXPECT_EQ(products.product(p.id)->name, QStringLiteral("Lantern & <b>co</b> Two"));
    EXPECT_EQ(products.product(p.id)->brief, QStringLiteral("brief and more"));
}

// The removal question names the product as typed; Cancel keeps it, Remove removes it.
TEST(ProductDetailsTest, TheQuestionRemovesOnlyOnRemove)
{
    SheetModel app(QStringLiteral("question"));
    const Product p = app.model->products().createProduct(QStringLiteral("<b>Lantern</b>"), {}, {});
    // Cancel has to come first: the second round needs the product still in the store.
    for (const bool remove : {false, true}) {
        InDialog<RemoveProductQuestion> q([&](QWidget* parent) { return new RemoveProductQuestion(*app.model, p.id, parent); });
        auto* title = q.content->findChild<QLabel*>(QStringLiteral("removeProduct.title"));
        EXPECT_EQ(title->text(), QStringLiteral("Remove “<b>Lantern</b>”?"));
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_TRUE(q.content->findChild<QLabel*>(QStringLiteral("removeProduct.message"))->text().startsWith(QStringLiteral("Its chats leave the list.")));
        QTest::mouseClick(q.content->findChild<QWidget*>(remove ? QStringLiteral("removeProduct.remove") : QStringLiteral("removeProduct.cancel")),
                          Qt::LeftButton);
        EXPECT_FALSE(q.dialog.isVisible());
        EXPECT_EQ(app.model->products().product(p.id).has_value(), !remove);
    }
}

} // namespace
} // namespace orvane::test

#include <QAbstractButton>
#include <QDir>
#include <QTranslator>

namespace orvane::test {
namespace {

// The details sheet and the removal question in English and Ukrainian: every one-line text
// and button fits. With ORVANE_SHOT_DIR set, the pictures are left there to be looked at.
TEST(ProductDetailsTest, TextsFitInEveryLanguage)
{
    for (const char* language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        // Installing a translator does not hand over ownership, so the tables are kept here. They
        // are installed before the widgets are built, so that their texts are already translated;
        // English uses the source texts and loads none.
        std::vector<std::unique_ptr<QTranslator>> tables;
        if (QString::fromLatin1(language) != QStringLiteral("en")) {
            for (const char* table : {"products_views", "kit"}) {
                auto translator = std::make_unique<QTranslator>();
                ASSERT_TRUE(translator->load(QStringLiteral(":/i18n/%1_%2.qm").arg(QString::fromLatin1(table), QString::fromLatin1(language))));
                QCoreApplication::installTranslator(translator.get());
                // Moving the pointer leaves the translator at the same address, so the one
                // installed stays valid.
                tables.push_back(std::move(translator));
            }
        }
        SheetModel app(QStringLiteral("details-look"));
        const Product p = app.model->products().createProduct(QStringLiteral("Lantern"), {}, QStringLiteral("Night walks, mapped."));
        app.model->products().setSummary(QStringLiteral("A notebook for walks"), p.id);
        InDialog<ProductDetailsSheet> details([&](QWidget* parent) { return new ProductDetailsSheet(app.model->products(), p.id, parent); });
        InDialog<RemoveProductQuestion> question([&](QWidget* parent) { return new RemoveProductQuestion(*app.model, p.id, parent); });
        question.dialog.resize(440, 240);
        // The casts give both pointers one type, which the braced list needs.
        for (QWidget* shown : {static_cast<QWidget*>(details.content), static_cast<QWidget*>(question.content)}) {
            // Layouts settle through the event loop, so sizes read at once could be stale. A
            // visible child with a layout that is still lower than its minimum hint means it is
            // not finished.
            EXPECT_TRUE(waitFor("the layout", [&] {
                for (const QWidget* w : shown->findChildren<QWidget*>()) {
                    if (w->isVisible() && w->layout() && w->height() < w->minimumSizeHint().height())
                        return false;
                }
                return true;
            }));
            for (const QLabel* label : shown->findChildren<QLabel*>()) {
                // Hidden labels may never have been laid out, and a wrapping label can take more
                // lines instead of being cut, so neither is measured.
                if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
                }
            }
            for (const QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            }
            // Unset reads as empty, and then no picture is written.
            const QString folder = qEnvironmentVariable("ORVANE_SHOT_DIR");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                shown->window()->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, shown->objectName(), QString::fromLatin1(language)));
            }
        }
        // Taken out before the next language or test, which would otherwise still get these texts.
        for (const auto& translator : tables)
            QCoreApplication::removeTranslator(translator.get());
    }
}

} // namespace
} // namespace orvane::test
