/*
 * Shows the card under a message that waits because its folder has uncommitted changes or no
 * commit at all: explanation, changed files, answers and a note that the folder is watched. The
 * constructor builds the widgets once; sync then derives texts and visibility from m_block and
 * m_expanded, asking DirtyTreeCard::counts how many rows to show and DirtyFileList to draw them. A
 * new block arrives through setBlock and a fold through the toggle, and both end in sync. The
 * answer buttons only call the operations with the card's entry and chat ids and leave the card's
 * own state alone.
 */
#include "chat/views/entries/DirtyTreeRow.h"

#include "chat/notes/ForemanNotes.h"
#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kIndent = 22;

QFont mono(qreal pixels, QFont::Weight weight = QFont::Normal)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The font takes whole pixels, so 9.5 becomes 10.
    f.setPixelSize(qRound(pixels));
    f.setWeight(weight);
    return f;
}

// The colour is held by reference and must outlive the look. The tooltip is the source text, which
// goes through uiText only when a row is built.
struct KindLook {
    const kit::ThemeColor& color;
    const char* tooltip;
};

KindLook look(DirtyTree::ChangeKind kind)
{
    switch (kind) {
    case DirtyTree::ChangeKind::Added: return {kit::colors::accent(), QT_TRANSLATE_NOOP("orvane", "Added")};
    case DirtyTree::ChangeKind::Deleted: return {kit::colors::problem(), QT_TRANSLATE_NOOP("orvane", "Deleted")};
    case DirtyTree::ChangeKind::Renamed: return {cards::tints::caution(), QT_TRANSLATE_NOOP("orvane", "Renamed")};
    case DirtyTree::ChangeKind::Untracked:
        return {kit::colors::accent(), QT_TRANSLATE_NOOP("orvane", "New, not tracked by git yet")};
    case DirtyTree::ChangeKind::Conflicted:
        return {kit::colors::problem(), QT_TRANSLATE_NOOP("orvane", "Unresolved merge conflict")};
    case DirtyTree::ChangeKind::Changed: break;
    }
    // Changed leaves the switch to end here, as would a value outside the enumerators.
    return {cards::tints::caution(), QT_TRANSLATE_NOOP("orvane", "Changed")};
}

// Indents a widget within the card's column.
QWidget* indented(QWidget* child, QWidget* parent)
{
    // The caller gets the holder, not the child. Hiding a line later means hiding
    // child->parentWidget(), so that the holder takes no place or spacing in the column either.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(kIndent, 0, 0, 0);
    layout->setSpacing(0);
    child->setParent(holder);
    layout->addWidget(child, 1);
    return holder;
}

} // namespace

DirtyFileList::DirtyFileList(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
}

void DirtyFileList::setTree(const DirtyTree& tree, std::optional<int> limit)
{
    // takeAt hands over the layout item but not its widget, so both are deleted. Deleting the
    // widgets at once rather than later keeps rowTexts from finding old rows beside the new ones.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The limit is clamped at 0 before the cast, since a negative int would become a huge size_t.
    // With 3 files, a limit of 5 gives 3 rows, -1 gives none and no limit gives all 3.
    const std::size_t count = limit ? std::min(tree.files.size(), std::size_t(std::max(*limit, 0))) : tree.files.size();
    for (std::size_t i = 0; i < count; ++i) {
        const DirtyTree::Entry& entry = tree.files[i];
        const DirtyTree::ChangeKind kind = DirtyTree::changeKind(entry.xy);
        const KindLook kindLook = look(kind);
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(7);
        QLabel* mark = cards::label(changeMark(kind), 9.5, kindLook.color, row);
        mark->setFont(mono(9.5, QFont::DemiBold));
        // The same width for each mark keeps the paths aligned below one another.
        mark->setFixedWidth(10);
        mark->setAlignment(Qt::AlignCenter);
        mark->setToolTip(uiText(kindLook.tooltip).toHtmlEscaped());
        mark->setObjectName(QStringLiteral("dirty.mark"));
        auto* path = cards::elidedLabel(Qt::ElideMiddle, row);
        path->setFont(mono(9.5));
        cards::setColor(path, kit::colors::textSecondary());
        path->setText(entry.path);
        path->setObjectName(QStringLiteral("dirty.path"));
        cards::makeSelectable(path);
        layout->addWidget(mark, 0, Qt::AlignVCenter);
        layout->addWidget(path, 1, Qt::AlignVCenter);
        m_layout->addWidget(row);
    }
    m_rows = int(count);
}

// Pairs marks and paths by index. This holds because setTree gives each row one of both and
// findChildren lists them in the order the rows were made; a change of the object names in setTree
// must be made here too.
QStringList DirtyFileList::rowTexts() const
{
    QStringList out;
    const QList<QLabel*> marks = findChildren<QLabel*>(QStringLiteral("dirty.mark"));
    const QList<kit::ElidedLabel*> paths = findChildren<kit::ElidedLabel*>(QStringLiteral("dirty.path"));
    for (qsizetype i = 0; i < marks.size() && i < paths.size(); ++i)
        out << marks[i]->text() + u' ' + paths[i]->text();
    return out;
}

namespace DirtyTreeCard {

// With 8 files listed of a total of 20, the folded card shows 5 rows and a toggle counting 15;
// opened it shows 8 rows and a plain line for the other 12. With 3 listed of 10 there is no
// toggle, just 3 rows and a line for 7.
Counts counts(const DirtyTree& tree, List list)
{
    const bool expanded = list == List::Open;
    Counts c;
    const qint64 listed = qint64(tree.files.size());
    // A total below the listed count is the engine's slip: the list stands.
    const qint64 total = std::max<qint64>(tree.total, listed);
    // Strictly more: exactly 5 files all fit and need no toggle.
    c.toggle = listed > kCollapsedRows;
    c.rowsShown = int(c.toggle && expanded ? listed : std::min<qint64>(listed, kCollapsedRows));
    if (c.toggle && !expanded)
        c.toggleCount = total - c.rowsShown;
    else
        c.unlistedLine = total - c.rowsShown;
    return c;
}

} // namespace DirtyTreeCard

DirtyTreeRow::DirtyTreeRow(EntryEnvironment environment, const DirtyTreeBlock& block, const QUuid& entryID,
                           const QUuid& chatID, QWidget* parent)
    : HoldCard(QStringLiteral("dirty.card"), Flow::Column, environment, entryID, chatID, parent)
    , m_block(block)
{
    QBoxLayout* column = body();
    const Header header = addHeader(QStringLiteral("▤"));
    m_title = header.title;
    m_subtitle = header.subtitle;

    m_list = new DirtyFileList(this);
    column->addWidget(indented(m_list, this));

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("dirty.toggle"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFont(kit::fonts::themeFont(9.5, QFont::Normal));
    // Captures the button instead of the card, and the connection below has the button as its
    // context, so the style is not written after the button is gone.
    const auto styleToggle = [toggle = m_toggle] {
        toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
                                  .arg(kit::colors::accent().now().name()));
    };
    styleToggle();
    // The colour is written into the style sheet: a new scheme writes it again.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, m_toggle, styleToggle);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        kit::animateHeight(this, kit::Animation::settle(), [this] {
            m_expanded = !m_expanded;
            sync();
        });
    });
    auto* toggleRow = indented(m_toggle, this);
    // Without an alignment the button would fill the row and take clicks far right of its text.
    toggleRow->layout()->setAlignment(m_toggle, Qt::AlignLeft);
    column->addWidget(toggleRow);

    m_rest = cards::label(QString(), 9.5, kit::colors::textTertiary(), this);
    m_rest->setObjectName(QStringLiteral("dirty.rest"));
    column->addWidget(indented(m_rest, this));

    m_waiting = cards::label(uiText("Earlier messages that stopped here go out too, in the order you wrote them."), 10.5,
                             kit::colors::textTertiary(), this);
    m_waiting->setWordWrap(true);
    column->addWidget(indented(m_waiting, this));

    m_problem = cards::label(QString(), 10.5, kit::colors::problem(), this);
    m_problem->setObjectName(QStringLiteral("dirty.problem"));
    m_problem->setWordWrap(true);
    cards::makeSelectable(m_problem);
    column->addWidget(indented(m_problem, this));

    auto* actions = new QWidget(this);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(kIndent, 0, 0, 0);
    row->setSpacing(8);
    m_keep = new kit::OrvaneButton(uiText("Start, leave my changes"), kit::ButtonRole::Primary, actions);
    m_keep->setObjectName(QStringLiteral("dirty.keep"));
    m_keep->setToolTip(uiText("Your files and what you staged stay exactly as they are. A snapshot is kept to restore "
                              "them from, and review counts only what the run changes."));
    m_commit = new kit::OrvaneButton(QString(), kit::ButtonRole::Secondary, actions);
    m_commit->setObjectName(QStringLiteral("dirty.commit"));
    m_notNow = new kit::OrvaneButton(uiText("Not now"), kit::ButtonRole::Quiet, actions);
    m_notNow->setObjectName(QStringLiteral("dirty.notNow"));
    // The answers wrap in a narrow card; the watch keeps the trailing edge.
    row->addWidget(cards::wrappingControls({m_keep, m_commit, m_notNow}, actions), 1);
    row->addSpacing(8);
    auto* watch = new QWidget(actions);
    auto* watchRow = new QHBoxLayout(watch);
    watchRow->setContentsMargins(0, 0, 0, 0);
    watchRow->setSpacing(5);
    watchRow->addWidget(new kit::Spinner(kit::Spinner::kMini, watch), 0, Qt::AlignVCenter);
    m_watching = cards::label(uiText("Watching the folder"), 9.5, kit::colors::textTertiary(), watch);
    watchRow->addWidget(m_watching, 0, Qt::AlignVCenter);
    watch->setObjectName(QStringLiteral("dirty.watch"));
    row->addWidget(watch, 0, Qt::AlignVCenter);
    column->addWidget(actions);

    // Each answer names this card's own message; the model ignores it once the block moved on.
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        // Tested at each click, so the read-only state of that moment counts; without operations
        // the button does nothing.
        if (m_environment.operations && !readOnly())
            m_environment.operations->keepDirtyChanges(m_entryID, m_chatID);
    });
    connect(m_commit, &QAbstractButton::clicked, this, [this] {
        if (m_environment.operations && !readOnly())
            m_environment.operations->requestCommitAsMe(m_entryID, m_chatID);
    });
    connect(m_notNow, &QAbstractButton::clicked, this, [this] {
        if (m_environment.operations && !readOnly())
            m_environment.operations->dismissDirtyTree(m_entryID, m_chatID);
    });
    // Must stay last: sync writes to all the widgets made above, and their pointers have no value
    // before.
    sync();
}

void DirtyTreeRow::setBlock(const DirtyTreeBlock& block)
{
    // sync deletes and rebuilds the file rows, which would drop a text selection in a path, so an
    // equal block stops here.
    if (block == m_block)
        return;
    // Another state of the changes settles the card into its new shape.
    const bool otherState = block.tree.digest != m_block.tree.digest;
    // The digests are compared before this line overwrites the old block, and sync reads the new
    // one from m_block.
    m_block = block;
    if (otherState)
        kit::animateHeight(this, kit::Animation::settle(), [this] { sync(); });
    else
        sync();
}

void DirtyTreeRow::sync()
{
    const DirtyTree& tree = m_block.tree;
    if (tree.unborn) {
        m_title->setText(uiText("This repository has no commits yet, so a run has nothing to measure its work against. "
                                "The first commit is yours."));
        m_subtitle->setText(uiText("Make it here, or in your own tool: the message goes out once there is a commit."));
    } else {
        m_title->setText(uiText("This folder has uncommitted changes. They are as you left them, and nothing was committed."));
        m_subtitle->setText(uiText("Pick an option, or commit or stash them yourself. The message goes out once the "
                                   "folder is clean."));
    }

    const DirtyTreeCard::Counts counts =
        DirtyTreeCard::counts(tree, m_expanded ? DirtyTreeCard::List::Open : DirtyTreeCard::List::Folded);
    // A list that shrinks to 5 files or fewer folds itself, so it starts folded if it grows again.
    // The reset comes before the toggle's text, which reads m_expanded; the counts hold either
    // way, as they ignore the fold when there is no toggle.
    if (!counts.toggle)
        m_expanded = false;
    m_list->setTree(tree, counts.rowsShown);
    m_list->parentWidget()->setVisible(counts.rowsShown > 0);
    m_toggle->setText(m_expanded ? uiText("Show fewer")
                                 : countedText(QT_TRANSLATE_NOOP("orvane", "and %lld more"), counts.toggleCount));
    m_toggle->parentWidget()->setVisible(counts.toggle);
    m_rest->setText(countedText(QT_TRANSLATE_NOOP("orvane", "and %lld more"), counts.unlistedLine));
    m_rest->parentWidget()->setVisible(counts.unlistedLine > 0);

    m_waiting->parentWidget()->setVisible(!m_block.waiting.isEmpty());
    const QString problem = m_block.problem ? ForemanNotes::firstLine(*m_block.problem) : QString();
    m_problem->setText(problem);
    m_problem->parentWidget()->setVisible(!problem.isEmpty());

    m_keep->setVisible(tree.keepPossible);
    m_commit->setText(tree.unborn ? uiText("Make the first commit…") : uiText("Commit as me…"));
    // Where keeping the changes is not possible, its button is hidden and committing takes over as
    // the primary answer.
    m_commit->setRole(tree.keepPossible ? kit::ButtonRole::Secondary : kit::ButtonRole::Primary);
    m_watching->parentWidget()->setToolTip(m_block.folder.toHtmlEscaped());
    updateGeometry();
}

QStringList DirtyTreeRow::texts() const
{
    QStringList out{m_title->text(), m_subtitle->text()};
    out << m_list->rowTexts();
    for (QWidget* w : {static_cast<QWidget*>(m_toggle), static_cast<QWidget*>(m_rest), static_cast<QWidget*>(m_waiting),
                       static_cast<QWidget*>(m_problem)}) {
        // isHidden tells what sync decided for the holder; isVisible would also be false while the
        // card itself is not on the screen.
        if (!w->parentWidget()->isHidden()) {
            if (auto* button = qobject_cast<QPushButton*>(w))
                out << button->text();
            else
                out << static_cast<QLabel*>(w)->text();
        }
    }
    // sync hides these buttons themselves, not a holder, so their own state is asked.
    for (kit::OrvaneButton* b : {m_keep, m_commit, m_notNow})
        if (!b->isHidden())
            out << b->text();
    out << m_watching->text();
    return out;
}

} // namespace orvane
