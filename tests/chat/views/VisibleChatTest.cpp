// What a user sees of a chat holding every entry kind and every card under a held message,
// read from the real conversation view without a screenshot: the texts of the visible
// widgets top to bottom, and each card's place and width, against a listing kept beside this
// file. Run with ORVANE_WRITE_LISTING=1 to write the listings afresh (then read the diff).
#include "ConversationTestSupport.h"
#include "entries/EntriesTestSupport.h"

#include "chat/views/conversation/ConversationView.h"
#include "chat/views/conversation/LazyRows.h"
#include "chat/views/entries/BlockStack.h"
#include "chat/views/entries/BlockViews.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/MessageCards.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/QuestionEntry.h"
#include "chat/views/entries/ReportEntry.h"
#include "chat/views/entries/SmallEntries.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "prose/views/MarkdownProse.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test {
namespace {

using Kind = ConversationEntry::Kind;
using Status = BlockActivity::Status;

// A card's name in the listing, its indent in the widget that holds it, and the most it may
// be wide (0: the whole width offered).
struct Shape {
    QString name;
    int indent = 0;
    int cap = 0;
};

// The widest widget that is the ancestor of `inner` right under `outer`.
QWidget* childOf(QWidget* outer, QWidget* inner)
{
    // Climbs from inner until the parent is outer, so a card without a class of its own can be
    // found from a known widget deep inside it. The result is null when outer is not above inner.
    while (inner && inner->parentWidget() != outer)
        inner = inner->parentWidget();
    return inner;
}

// The cards of a row, by widget.
QHash<QWidget*, Shape> cardsOf(QWidget* row)
{
    // Matched by the exact class name from the meta-object, so a subclass with its own Q_OBJECT
    // needs its own line here. Cards whose shape depends on their state, or that have no class to
    // name them, are found by the casts below.
    static const QHash<QString, Shape> byClass{
        {"orvane::McpRow", {"tool-server row", 37, 680}},
        {"orvane::DirtyTreeRow", {"uncommitted-changes row", 37, 680}},
        {"orvane::HeavyFilesRow", {"heavy-files row", 37, 680}},
        {"orvane::RepairRow", {"repair row", 37, 680}},
        {"orvane::BlockStack", {"block stack", 0, 760}},
        {"orvane::FileBlock", {"file card", 0, 420}},
        {"orvane::GalleryBlock", {"gallery", 0, 680}},
        {"orvane::ErrorBlock", {"error block", 0, 680}},
        {"orvane::UnknownBlock", {"unknown block", 0, 680}},
        {"orvane::ReportCard", {"report card", 25, 0}},
    };
    QHash<QWidget*, Shape> out;
    for (QWidget* w : row->findChildren<QWidget*>()) {
        const auto found = byClass.constFind(QString::fromLatin1(w->metaObject()->className()));
        if (found != byClass.cend())
            out.insert(w, *found);
        // The frame decides the cap: a Wash card stops at 680, any other frame takes the whole
        // width offered.
        if (auto* gate = qobject_cast<GateCard*>(w))
            out.insert(gate, gate->frame() == GateCard::Frame::Wash ? Shape{"gate card", 37, 680}
                                                                    : Shape{"gate card, whole width", 37, 0});
        // The measured box is the bubble's parent, not the bubble itself. A message drawn without
        // a bubble adds no card here and is listed as plain text.
        if (auto* message = qobject_cast<MessageEntry*>(w); message && message->bubble())
            out.insert(message->bubble()->parentWidget(), {"bubble", 25, 680});
        // The question card is the direct child of the entry that holds the answer field; the
        // decision card below is found the same way from its text.
        if (auto* question = qobject_cast<QuestionEntry*>(w))
            out.insert(childOf(question, question->field()), {"question card", 25, 0});
        if (auto* decision = qobject_cast<DecisionEntry*>(w))
            out.insert(childOf(decision, decision->text()), {"decision card", 25, 0});
    }
    return out;
}

// The text a widget shows, or none for a widget whose children speak for it.
std::optional<QString> shownText(QWidget* w)
{
    // An empty field is listed by its placeholder in angle quotes, so ‹Reply› in a listing can be
    // told from a typed Reply.
    const auto orPlaceholder = [](const QString& text, const QString& placeholder) {
        return text.isEmpty() && !placeholder.isEmpty() ? QStringLiteral("‹") + placeholder + QStringLiteral("›") : text;
    };
    if (auto* elided = qobject_cast<kit::ElidedLabel*>(w))
        return elided->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    // A trace's fold row draws its summary and failures itself, as one line.
    if (auto* trace = qobject_cast<ActivityTrace*>(w->parentWidget()); trace && w == trace->foldRow()) {
        // Without failures the summary stands alone; with them the line reads "summary |
        // failures", the same separator that joins the widgets of one line.
        QStringList texts{trace->summaryText()};
        if (!trace->failedText().isEmpty())
            texts << trace->failedText();
        return texts.join(QStringLiteral(" | "));
    }
    // A step draws its phrase and object itself, as the labels of one line.
    if (auto* step = qobject_cast<ActivityBlock*>(w->parentWidget()); step && w == step->wordsView()) {
        QStringList texts{step->phraseText()};
        if (!step->objectText().isEmpty())
            texts << step->objectText();
        return texts.join(QStringLiteral(" | "));
    }
    // Brackets set a button apart from a label with the same words. A button without text falls
    // through and ends at the empty optional, so the caller looks at its children instead.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
        return QStringLiteral("[") + button->text() + QStringLiteral("]");
    if (auto* edit = qobject_cast<QTextEdit*>(w))
        return orPlaceholder(edit->toPlainText(), edit->placeholderText());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        return orPlaceholder(edit->toPlainText(), edit->placeholderText());
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return orPlaceholder(edit->text(), edit->placeholderText());
    // No value differs from an empty text: an empty label ends the search at that widget, while no
    // value sends the caller on into its children.
    return std::nullopt;
}

// Lists a row in the order its layouts place things, so the listing does not hang on fonts:
// a horizontal layout without a card in it is one line, its texts joined; everything else
// goes a line per item. A card first says its name, its indent in what holds it and its
// width; the width it should have and texts cut short are written down as faults.
class RowLister {
public:
    // The cards are looked up once, here, so the row must be fully built before a lister is made
    // for it. The faults list belongs to the caller and gathers the faults of many rows.
    RowLister(QWidget* row, QStringList& faults)
        : m_row(row)
        , m_cards(cardsOf(row))
        , m_faults(faults)
    {
    }

    // Starts at the row's children, with the row as the first container, so the indents of outer
    // cards are measured from the row's left edge. The output is appended to m_out, so a lister is
    // good for one call.
    QStringList list()
    {
        children(m_row, 0, m_row);
        return m_out;
    }

private:
    // Visibility is asked relative to the row, so a hidden window above it makes no difference,
    // while a hidden parent inside it does. A widget without width or height counts as not shown.
    [[nodiscard]] bool shown(QWidget* w) const { return w->isVisibleTo(m_row) && w->width() > 0 && w->height() > 0; }

    // Looks through nested layouts and also inside the widgets they place, at any depth. Hidden
    // cards do not count, so a line whose card is hidden can still be joined into one.
    [[nodiscard]] bool holdsCard(QLayout* layout) const
    {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QLayout* inner = item->layout(); inner && holdsCard(inner))
                return true;
            if (QWidget* w = item->widget())
                for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
                    if (shown(it.key()) && (it.key() == w || w->isAncestorOf(it.key())))
                        return true;
        }
        return false;
    }

    // Only box layouts have a direction. Grids and other layouts answer false here and are listed
    // item by item.
    static bool across(QLayout* layout)
    {
        auto* box = qobject_cast<QBoxLayout*>(layout);
        return box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    }
    // Whether a column inside `layout` stacks rows or three texts or more: then it is not one line.
    [[nodiscard]] bool tall(QLayout* layout) const
    {
        // Only a vertical box can make a line tall at this level; other layouts are merely
        // searched for one further down.
        if (!across(layout) && qobject_cast<QBoxLayout*>(layout)) {
            int shownItems = 0;
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                QLayout* inner = item->layout() ? item->layout() : item->widget() ? item->widget()->layout() : nullptr;
                if (item->widget() && !shown(item->widget()))
                    continue;
                // Spacers are neither widget nor layout and do not count; a nested layout counts
                // even when nothing in it is shown.
                if (item->widget() || item->layout())
                    ++shownItems;
                // A horizontal row inside a column already means several lines, however few items
                // the column has.
                if (inner && across(inner))
                    return true;
            }
            // Two stacked texts, such as a title over a subtitle, still read well as "title |
            // subtitle". A third would blur which text stands where, so from three on each gets
            // its own line.
            if (shownItems >= 3)
                return true;
        }
        // The same question for what lies deeper. Hidden widgets are skipped here as well, so a
        // collapsed column does not break up the line it sits in.
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() && !shown(item->widget()))
                continue;
            QLayout* inner = item->layout() ? item->layout() : item->widget() ? item->widget()->layout() : nullptr;
            if (inner && tall(inner))
                return true;
        }
        return false;
    }

    // The widgets under `w` in layout order, then any placed by hand, top to bottom.
    static QList<QWidget*> ordered(QWidget* w)
    {
        QList<QWidget*> out;
        if (w->layout())
            inLayout(w->layout(), out);
        // Children that no layout places, such as overlays moved by hand. The contains test keeps
        // those already taken from the layout from being listed twice.
        QList<QWidget*> loose;
        for (QObject* child : w->children())
            if (auto* c = qobject_cast<QWidget*>(child); c && !out.contains(c))
                loose << c;
        // Sorted by exact y, then x: a widget at y 10 comes before one at y 11 even when it stands
        // to its right. Widgets at the same point keep their order among the children, so the
        // listing stays the same from run to run.
        std::stable_sort(loose.begin(), loose.end(), [](QWidget* a, QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return out + loose;
    }
    // Flattens nested layouts into one list of the widgets they place. It does not enter those
    // widgets; their own children are visited when their turn comes.
    static void inLayout(QLayout* layout, QList<QWidget*>& out)
    {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget())
                out << item->widget();
            else if (item->layout())
                inLayout(item->layout(), out);
        }
    }

    void checkCut(QWidget* leaf, const QString& text, QWidget* container)
    {
        // Measured against the card or row that holds the text, not the direct parent, since
        // wrappers in between add no container of their own.
        const QRect inHolder(leaf->mapTo(container, QPoint(0, 0)), leaf->size());
        const QSize least = leaf->minimumSizeHint();
        // A text is cut when it sticks out of its container or is smaller than its minimum size
        // hint. Height is not compared for widgets whose height follows their width: a wrapped
        // label's hint need not fit the width it really got.
        if (!container->rect().contains(inHolder) || leaf->width() < least.width()
            || (!leaf->hasHeightForWidth() && leaf->height() < least.height()))
            m_faults << QStringLiteral("“%1” is cut: %2×%3 at (%4, %5) in %6×%7, needs %8×%9")
                            .arg(text)
                            .arg(inHolder.width())
                            .arg(inHolder.height())
                            .arg(inHolder.x())
                            .arg(inHolder.y())
                            .arg(container->width())
                            .arg(container->height())
                            .arg(least.width())
                            .arg(least.height());
    }

    // Every text under `w`, in order, for one line.
    void inline_(QWidget* w, QWidget* container, QStringList& texts)
    {
        if (!shown(w))
            return;
        // A widget with a text of its own ends the descent, so the parts inside a line edit or
        // text view are not listed again.
        if (const std::optional<QString> text = shownText(w)) {
            // Blank texts are neither listed nor checked, so an empty label squeezed to a few
            // pixels is no fault.
            if (!text->trimmed().isEmpty()) {
                // Line breaks become a visible sign, because the listing is compared line by line:
                // "a\nb" is written as "a ⏎ b". The fault check still gets the text as it is.
                texts << QString(*text).replace(u'\n', QStringLiteral(" ⏎ "));
                checkCut(w, *text, container);
            }
            return;
        }
        for (QWidget* child : ordered(w))
            inline_(child, container, texts);
    }
    // The one-line twin of layout(): the same walk, but the texts go into one list and neither
    // cards nor depth are looked at. It is therefore used only once layout() has found no card
    // inside.
    void inlineLayout(QLayout* layout, QWidget* container, QStringList& texts)
    {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget())
                inline_(item->widget(), container, texts);
            else if (item->layout())
                inlineLayout(item->layout(), container, texts);
        }
    }

    void line(const QStringList& texts, int depth)
    {
        // A line of icons or blank texts leaves no trace in the listing. Each level of depth
        // indents by two spaces.
        if (!texts.isEmpty())
            m_out << QString(depth * 2, u' ') + texts.join(QStringLiteral(" | "));
    }

    // Sorts a widget into one of three cases: a card opens a new level, a widget with its own text
    // gives one line, and anything else is a wrapper that adds nothing itself.
    void widget(QWidget* w, int depth, QWidget* container)
    {
        if (!shown(w))
            return;
        if (m_cards.contains(w)) {
            const Shape shape = m_cards.value(w);
            const int x = w->mapTo(container, QPoint(0, 0)).x();
            const int offered = container->width() - shape.indent;
            // The cap applies only when more is offered. A bubble (indent 25, cap 680) in a
            // container 600 wide is offered 575 and must take all of it; in one 760 wide it is
            // offered 735 and must stop at 680.
            const int expected = shape.cap > 0 ? std::min(shape.cap, offered) : offered;
            // The real place and width are written even when they are wrong; the fault is noted on
            // its own, so the listing still shows what is on screen.
            m_out << QString(depth * 2, u' ') + QStringLiteral("▭ %1 x=%2 w=%3").arg(shape.name).arg(x).arg(w->width());
            if (x != shape.indent || w->width() != expected)
                m_faults << QStringLiteral("%1 stands at %2, %3 wide; offered %4 from %5, it should be %6 wide")
                                .arg(shape.name)
                                .arg(x)
                                .arg(w->width())
                                .arg(offered)
                                .arg(shape.indent)
                                .arg(expected);
            // The card becomes the container for what it holds, so the indents of inner cards and
            // the cut check are measured from its edges.
            children(w, depth + 1, w);
            return;
        }
        // Goes through inline_ although there is a single widget, so that its text gets the same
        // blank and cut checks as one in a line.
        if (shownText(w)) {
            QStringList texts;
            inline_(w, container, texts);
            line(texts, depth);
            return;
        }
        // A plain wrapper passes depth and container on unchanged. Adding or removing one
        // therefore leaves the listing alone as long as the cards and the order stay the same.
        children(w, depth, container);
    }

    void children(QWidget* w, int depth, QWidget* container)
    {
        // The local variable hides the method of the same name, hence this->. The layout's items
        // come first, and widgets placed by hand follow.
        if (QLayout* layout = w->layout())
            this->layout(layout, depth, container);
        QList<QWidget*> inLayout;
        // Named with its class because the list above hides the function. These widgets were
        // already handled through the layout, and the loop below must skip them.
        if (w->layout())
            RowLister::inLayout(w->layout(), inLayout);
        for (QWidget* child : ordered(w))
            if (!inLayout.contains(child))
                widget(child, depth, container);
    }

    void layout(QLayout* layout, int depth, QWidget* container)
    {
        // All three must hold for a single line. A label beside a button gives "Merge it? |
        // [Merge]"; with a card or a tall column in it, the layout is listed item by item so that
        // each card gets its own measured line.
        if (across(layout) && !holdsCard(layout) && !tall(layout)) {
            QStringList texts;
            inlineLayout(layout, container, texts);
            line(texts, depth);
            return;
        }
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget())
                widget(item->widget(), depth, container);
            else if (item->layout())
                this->layout(item->layout(), depth, container);
        }
    }

    // The widget that visibility is judged against.
    QWidget* m_row;
    QHash<QWidget*, Shape> m_cards;
    // A reference to the caller's list, which must outlive the lister.
    QStringList& m_faults;
    QStringList m_out;
};

QStringList listRow(QWidget* row, QStringList& faults)
{
    // Prose draws its parts until the text is used; the listing reads the texts of its views.
    for (MarkdownProse* prose : row->findChildren<MarkdownProse*>())
        (void)prose->parts();
    return RowLister(row, faults).list();
}

QString kindName(Kind kind)
{
    // There is no default, so a compiler that checks switches over enums can point out a new kind.
    // The names are headings in the stored listings: changing one means writing those afresh.
    switch (kind) {
    case Kind::User:
        return "user";
    case Kind::Foreman:
        return "foreman";
    case Kind::Codex:
        return "codex";
    case Kind::Task:
        return "task";
    case Kind::Question:
        return "question";
    case Kind::Report:
        return "report";
    case Kind::Decision:
        return "decision";
    case Kind::Event:
        return "event";
    }
    return {};
}

// A line diff of two listings (longest common subsequence), for a failure one can read.
QString diff(const QStringList& expected, const QStringList& actual)
{
    const qsizetype n = expected.size();
    const qsizetype m = actual.size();
    // common[i][j] is the length of the longest common run of lines, gaps allowed, between
    // expected from i on and actual from j on. The extra row and column of zeros stand for an
    // exhausted listing and spare the loops any bounds test.
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    // Filled from the end, because each cell needs the ones after it.
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[size_t(i)][size_t(j)] = expected[i] == actual[j]
                ? common[size_t(i + 1)][size_t(j + 1)] + 1
                : std::max(common[size_t(i + 1)][size_t(j)], common[size_t(i)][size_t(j + 1)]);
    QStringList out;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        // Lines found in both are passed over silently; only differences are printed.
        if (i < n && j < m && expected[i] == actual[j]) {
            ++i;
            ++j;
        } else if (j < m && (i == n || common[size_t(i)][size_t(j + 1)] >= common[size_t(i + 1)][size_t(j)])) {
            // On a tie the shown line comes first. For expected {a, b} and actual {a, c} the
            // output is "+ 2: c", then "- 2: b". Numbers count from one, each in its own listing.
            out << QStringLiteral("+ %1: %2").arg(j + 1).arg(actual[j]);
            ++j;
        } else {
            out << QStringLiteral("- %1: %2").arg(i + 1).arg(expected[i]);
            ++i;
        }
    }
    return out.join(u'\n');
}

// Every test gets a fresh model with one product and one chat, filled in the constructor. check()
// then does the whole job for one window width: it shows the view, lists each row, draws what the
// view leaves out and compares the result with the stored listing.
class VisibleChat : public ::testing::Test {
protected:
    VisibleChat()
        : m_fixture(QStringLiteral("visible-chat"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
        , m_chat(m_model.conversations().createChat(m_product).id)
    {
        // Sizes and numbers in the listing are written the English way.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_model.conversations().setOpenChat(m_chat, m_product);
        fill();
    }

    // Date and hour are fixed so the times on screen are the same on every run; the minute keeps
    // the entries in order. The ids are new each time, so none may reach the listing.
    ConversationEntry entry(Kind kind, const QString& text, int minute)
    {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = m_product;
        e.chatID = m_chat;
        e.kind = kind;
        e.text = text;
        e.at = QDateTime(QDate(2026, 3, 4), QTime(14, minute));
        return e;
    }

    static ConversationBlock block(const QString& id, ConversationBlock::Kind kind, const QString& text,
                                   std::vector<ArtifactRef> artifacts = {})
    {
        ConversationBlock b;
        b.id = id;
        b.kind = kind;
        b.text = text;
        b.artifacts = std::move(artifacts);
        return b;
    }
    static ConversationBlock stepBlock(const QString& id, Status status, const QString& verb, const QString& object)
    {
        ConversationBlock b = block(id, ConversationBlock::Kind::Activity, {});
        b.activity = step(id, status, verb, object);
        // Tags, an ampersand and a place marker, here and in other texts below, show up as typed
        // only if the text is neither read as markup nor used as a format string. A slip in either
        // changes the listing.
        if (status == Status::Failed)
            b.activity->detail = "exit 1: <b>no such file</b> & %1";
        return b;
    }
    // Only the name decides the kind, through kindForPath. The size is optional and is left out
    // for the pictures.
    static ArtifactRef ref(const QString& path, std::optional<qint64> size)
    {
        ArtifactRef r;
        r.runID = "run-1";
        r.relativePath = path;
        r.displayName = path;
        r.byteSize = size;
        r.kind = ArtifactRef::kindForPath(path);
        return r;
    }

    void fill()
    {
        // The files of a run: a report, two pictures and one that is gone.
        m_ops.base = m_files.filePath("reports");
        QDir().mkpath(m_ops.base + "/run-1");
        // 2048 bytes, the same size the file block below states for summary.pdf.
        writeFile(m_ops.base + "/run-1/summary.pdf", QByteArray(2048, 'x'));
        for (const char* name : {"before.png", "after.png"}) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            ASSERT_TRUE(image.save(m_ops.base + "/run-1/" + name));
        }

        std::vector<ConversationEntry> entries;
        ConversationEntry asked = entry(Kind::User, "Make the <b>checkout</b> faster & keep %1 as it is", 0);
        Attachment shot;
        shot.id = QUuid::createUuid();
        shot.filename = "checkout.png";
        asked.attachments = {shot};
        entries.push_back(asked);

        ConversationEntry turn = entry(Kind::Foreman, {}, 1);
        turn.turnFinished = true;
        turn.turnEndedAt = turn.at.addSecs(42);
        // Three steps stand in a row with a failed one in the middle, and a fourth stands apart at
        // the end. The gallery names lost.png, which is not among the files written above.
        turn.blocks = {
            block("m1", ConversationBlock::Kind::Markdown, "I looked at the **checkout** page."),
            stepBlock("s1", Status::Done, "Read %@", "src/checkout.ts"),
            stepBlock("s2", Status::Failed, "Ran %@", "npm test"),
            stepBlock("s3", Status::Done, "Edited %@", "src/cart.ts"),
            consultBlock("c1", Status::Done, "Cache the totals.\nKeep the rest.", QString("Codex")),
            block("f1", ConversationBlock::Kind::File, {}, {ref("summary.pdf", 2048)}),
            block("g1", ConversationBlock::Kind::Gallery, "Before and after",
                  {ref("before.png", std::nullopt), ref("after.png", std::nullopt), ref("lost.png", std::nullopt)}),
            block("e1", ConversationBlock::Kind::Error, "The <b>preview</b> server stopped & %1"),
            block("u1", ConversationBlock::Kind::Unknown, "{\"kind\":\"hologram\"}"),
            stepBlock("s4", Status::Done, "Checked %@", "the cart"),
        };
        entries.push_back(turn);

        entries.push_back(entry(Kind::Codex, "Codex thinks the **cart** is fine.", 2));

        ConversationEntry question = entry(Kind::Question, "Which branch?", 3);
        DecisionRecord record;
        record.headline = "Where should the fix go?";
        record.situation = "Two branches are open.";
        record.items = {{"Which branch?", QString("Branch"), {"main", "release"}, false, std::nullopt},
                        {"Which checks?", QString("Checks"), {"unit", "e2e"}, true, std::nullopt}};
        record.recommendation = "main, unit";
        record.defaultAction = "It waits.";
        question.decision = record;
        entries.push_back(question);

        BacklogTask task;
        // The report entry below names this id, and the operations keep the task under it, so both
        // must come from the same task.
        task.id = QUuid::createUuid();
        task.title = "Speed up the checkout";
        m_ops.tasks[task.id] = task;
        m_ops.actions = {{"merge", "Merge", TaskActionItem::Emphasis::Primary},
                         {"drop", "Drop it", TaskActionItem::Emphasis::Danger}};
        // The manifest is handed to the operations, not to the entry. Cards load it on their own
        // time, which is why leftOut() waits for it.
        ReportManifest manifest;
        manifest.format = ReportManifest::Format::Video;
        manifest.title = "Checkout walkthrough";
        manifest.video = "walk.mp4";
        m_ops.manifest = manifest;
        ConversationEntry report = entry(Kind::Report, "report", 4);
        report.taskID = task.id;
        entries.push_back(report);

        entries.push_back(entry(Kind::Decision, "Keep the old cart until Friday.", 5));
        ConversationEntry event = entry(Kind::Event, "The message reached the worker.", 6);
        event.tone = ConversationEntry::Tone::Good;
        event.shown = true;
        entries.push_back(event);
        entries.push_back(entry(Kind::Task, "a task entry takes no room", 7));

        // Two held messages: the chat's own blocks stand under both, the rest only under the
        // message each names.
        ConversationEntry earlier = entry(Kind::User, "First try", 8);
        earlier.delivery = ConversationEntry::Delivery::Failed;
        entries.push_back(earlier);
        ConversationEntry held = entry(Kind::User, "Second try", 9);
        held.delivery = ConversationEntry::Delivery::Failed;
        held.codexWall = "Codex has no window left until 18:00.";
        entries.push_back(held);

        m_ops.gates.trustFolder = "/work/shop";
        m_ops.gates.setupBlocked = true;
        m_ops.gates.missingTool = "tmux";
        m_ops.gates.gitFolder = "/work/shop";
        m_ops.gates.handoff = PendingHandoff{"Fix the “cart”", "/work/shop", {}, false};
        // This and the blocks below carry the id of the second message. Copying the entry into the
        // list left the id unchanged, so it still matches.
        m_ops.gates.signInEntryID = held.id;
        McpBlock mcp;
        mcp.entryID = held.id;
        mcp.servers = {{"browser", "npx browser-mcp"}, {"db", "db-server --port 5432"}};
        m_ops.mcp = mcp;
        DirtyTreeBlock dirty;
        dirty.entryID = held.id;
        dirty.folder = "/work/shop";
        dirty.tree.dirty = true;
        dirty.tree.keepPossible = true;
        // Agrees with the two files listed below.
        dirty.tree.total = 2;
        dirty.tree.digest = "d1";
        dirty.tree.files = {{" M", "src/cart.ts"}, {"??", "notes.txt"}};
        m_ops.dirtyBlock = dirty;
        HeavyFilesBlock heavy;
        heavy.entryID = held.id;
        heavy.folder = "/work/shop";
        // The numbers fit together: 3.0 GB is over the limit of 2.0 GB, and without the 1.5 GB
        // clip 1.5 GB remain, which is what fitsAfter says.
        heavy.files.totalBytes = 3'000'000'000;
        heavy.files.limitBytes = 2'000'000'000;
        heavy.files.fitsAfter = true;
        heavy.files.files = {{"media/clip.mp4", 1'500'000'000, false, QString("media/clip.mp4")}};
        m_ops.heavy = heavy;
        ChatRepair repair;
        repair.incidentID = QUuid::createUuid();
        repair.chatID = m_chat;
        repair.entryID = held.id;
        repair.error = "relay said <b>no</b> & %1";
        repair.resendable = true;
        repair.phase = ChatRepair::Phase::offered();
        m_ops.repair = repair;
        m_ops.proposal = QUuid::createUuid();
        m_ops.proposalEntryID = held.id;
        m_ops.explain.available = true;

        // Appended in one go, after the operations have been given everything the rows will ask
        // for. The list is moved from and must not be used again.
        m_model.conversations().appendAll(std::move(entries));
    }

    std::unique_ptr<ConversationView> show(int width)
    {
        ConversationParts parts;
        parts.operations = &m_operations;
        parts.scheduler = &m_clock;
        // A copy of the pointer is captured, not the local variable, because the view calls the
        // factory long after this function has returned. The view still must not outlive the
        // fixture that owns m_ops.
        EntryOperations* ops = &m_ops;
        parts.rows.make = [ops](const ConversationEntry& e, const EntryRowContext& context, QWidget* parent) -> QWidget* {
            return EntryView::make(e, context.conversation, *ops, parent);
        };
        parts.rows.update = [](QWidget* body, const ConversationEntry& e) {
            if (auto* view = qobject_cast<EntryView*>(body))
                view->setEntry(e);
        };
        auto view = std::make_unique<ConversationView>(m_model, m_chatState, m_product, parts);
        view->resize(width, 900);
        view->show();
        // Tall enough that every row is built and nothing scrolls.
        const auto allBuilt = [&] {
            const int content = view->rows()->contentHeight();
            // The check also does the growing: with a view 900 high, a viewport of 850 and content
            // of 2000, the view becomes 2050 high. Newly built rows can change the content height,
            // so this may take several rounds.
            if (view->scrollArea()->viewport()->height() < content)
                view->resize(width, view->height() + content - view->scrollArea()->viewport()->height());
            // Rows are built lazily, so a tall enough viewport is not sufficient; the number built
            // must also reach the number of entries shown.
            return view->scrollArea()->viewport()->height() >= content
                && view->rows()->builtIDs().size() == qsizetype(view->shownEntries().size());
        };
        EXPECT_TRUE(waitFor("every row built", allBuilt));
        // One more turn, so the rows settle at their measured heights.
        EXPECT_TRUE(waitFor("settled rows", [&, last = -1]() mutable {
            const int content = view->rows()->contentHeight();
            // The starting value of -1 matches no height, so at least two looks are needed before
            // the height can count as settled. A change in between starts the comparison again.
            const bool same = content == last;
            last = content;
            return same && allBuilt();
        }));
        return view;
    }

    // The chat's entries the conversation leaves out, each drawn by the same row factory in a
    // row as wide as the conversation's column.
    std::unique_ptr<QWidget> leftOut(ConversationView& view, int column,
                                     std::vector<std::pair<ConversationEntry, QWidget*>>& rows)
    {
        // The sheet owns the rows, and the pointers handed back in rows are good only as long as
        // the caller keeps it.
        auto sheet = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(sheet.get());
        layout->setContentsMargins(0, 0, 0, 0);
        QSet<QUuid> shown;
        for (const ConversationEntry& e : view.shownEntries())
            shown.insert(e.id);
        for (const ConversationEntry& e : m_model.conversations().entriesInChat(m_chat)) {
            if (shown.contains(e.id))
                continue;
            auto* row = new QWidget(sheet.get());
            // The width is fixed to that of the conversation's column, so the same caps and
            // indents can be checked here as in the view.
            row->setFixedWidth(column);
            auto* rowLayout = new QVBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(EntryView::make(e, view.context(), m_ops, row));
            layout->addWidget(row);
            rows.emplace_back(e, row);
        }
        sheet->show();
        EXPECT_TRUE(waitFor("the report's manifest", [&] {
            // A sheet without report cards passes at once.
            for (ReportCard* card : sheet->findChildren<ReportCard*>())
                if (!card->manifestLoaded())
                    return false;
            return true;
        }));
        // Sizes the sheet first, then delivers the layout events this posted, so positions and
        // widths are final when the caller reads them.
        sheet->adjustSize();
        QCoreApplication::sendPostedEvents();
        return sheet;
    }

    void check(int width, const QString& name)
    {
        auto view = show(width);
        QStringList faults;
        // The width of the first built row stands for the whole column, so the chat must show at
        // least one entry.
        const int column = view->rows()->builtRow(view->shownEntries().front().id)->width();
        QStringList actual{QStringLiteral("# window %1 wide, column %2; a card's x is its indent in what holds it")
                               .arg(width)
                               .arg(column)};
        for (const ConversationEntry& e : view->shownEntries()) {
            actual << QStringLiteral("── %1").arg(kindName(e.kind));
            actual << listRow(view->rows()->builtRow(e.id), faults);
        }
        std::vector<std::pair<ConversationEntry, QWidget*>> rows;
        // Kept in a variable up to the end of the function: the loop below reads widgets the sheet
        // owns.
        const auto sheet = leftOut(*view, column, rows);
        actual << QStringLiteral("# left out of the conversation, drawn by its row factory");
        for (const auto& [e, row] : rows) {
            actual << QStringLiteral("── %1").arg(kindName(e.kind));
            actual << listRow(row, faults);
        }
        // Not an ASSERT: a run with faults still goes on to compare or write the listing. Writing
        // afresh therefore does not hide a card of the wrong width.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

        // The run has to set ORVANE_SOURCE_DIR to the source tree, or the path does not lead to
        // the fixtures.
        const QString path = qEnvironmentVariable("ORVANE_SOURCE_DIR") + "/tests/chat/views/fixtures/" + name;
        // Any value turns writing on, even 0, as only the variable's presence is asked for.
        // Nothing is compared in such a run.
        if (qEnvironmentVariableIsSet("ORVANE_WRITE_LISTING")) {
            writeFile(path, (actual.join(u'\n') + u'\n').toUtf8());
            return;
        }
        QStringList expected = QString::fromUtf8(readFile(path)).split(u'\n');
        // The file ends with a line break, so splitting "a\nb\n" gives a, b and an empty text.
        // That last one is no line of the listing and is dropped before comparing.
        if (!expected.isEmpty() && expected.back().isEmpty())
            expected.removeLast();
        EXPECT_TRUE(actual == expected) << "What the chat shows at " << width << " wide differs from " << path.toStdString()
                                    << " (- expected, + shown):\n"
                                    << diff(expected, actual).toStdString();
    }

    // The default locale is global to the process, so the one in force before is put back for the
    // tests that follow.
    ~VisibleChat() override { QLocale::setDefault(m_locale); }

    // Built before the constructor's body changes the default, so it holds the earlier locale.
    QLocale m_locale;
    QTemporaryDir m_files;
    ModelFixture m_fixture;
    // Refers to what m_fixture opened, so it must be declared after it; members are set up in this
    // order, and the product and chat ids below in turn need the model.
    AppModel& m_model;
    ChatState m_chatState;

    QUuid m_product;
    QUuid m_chat;
    RecordedEntryOperations m_ops;
    ScriptedOperations m_operations;
    ManualScheduler m_clock;
};

// Narrow: every card narrower than its cap takes the width offered.
TEST_F(VisibleChat, NarrowWindow)
{
    check(720, "visible-chat-narrow.txt");
}

// Wide: the column is at its widest and every card stops at its cap.
TEST_F(VisibleChat, WideWindow)
{
    // A card with indent 37 and cap 680 needs a holder at least 717 wide before the cap takes
    // hold.
    check(1000, "visible-chat-wide.txt");
}

// Narrowest: the column of a small window with both side panes open. The cards' buttons wrap
// onto more lines instead of asking for more width than the column has.
TEST_F(VisibleChat, NarrowestWindow)
{
    // Each width has its own listing, so a change to wrapping can show here while the other two
    // stay as they are.
    check(440, "visible-chat-narrowest.txt");
}

} // namespace
} // namespace orvane::test
