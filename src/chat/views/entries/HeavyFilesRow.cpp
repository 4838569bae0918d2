/*
 * Lists the heavy files that concern one message and lets the user choose which rule file should
 * leave them out, or put the card away. State flows one way: refresh() fetches the chat's block
 * from the operations, keeps it only if it belongs to this message, and sets the visible parts
 * from it. The answer buttons call the operations and alter nothing on the card, so their effect
 * shows at a later refresh(). Only the expanded state belongs to the card itself; the toggle flips
 * it and refreshes at once. The list below the header rebuilds its rows only when its input
 * differs.
 */
#include "chat/views/entries/HeavyFilesRow.h"

#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/CardParts.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kHeavyListMaxWidth = 520;
// Left margin shared by everything under the header.
constexpr int kHeavyInnerIndent = 22;
// Rows listed while collapsed. The toggle's visibility and its count of the remaining files are
// worked out from the same number.
constexpr int kHeavyShownFiles = 5;

// Takes a fractional size because callers pass values such as 9.5, which the integer point size
// could not hold.
QFont heavyMonospaced(qreal size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

// The "in git" mark: a small capsule in the chip fill.
class HeavyChip final : public QLabel {
public:
    HeavyChip(const QString& text, QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(kit::fonts::themeFont(9, QFont::DemiBold));
        // The margins count in the label's size hint, so the capsule painted over the whole
        // rectangle keeps room around the text.
        setContentsMargins(7, 2, 7, 2);
        cards::setColor(this, kit::colors::textSecondary());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF r(rect());
        // Half the height as radius makes each end a half circle: a chip 18 pixels tall gets a
        // radius of 9.
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, cards::tints::controlFill().now());
        // Must end before the base class paints: QLabel opens its own painter on this widget, and
        // a device takes only one active painter at a time.
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

HeavyFileList::HeavyFileList(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(3);
    setMaximumWidth(kHeavyListMaxWidth);
}

void HeavyFileList::setFiles(const std::vector<HeavyFiles::File>& files, std::optional<int> limit)
{
    // refresh() calls this every time it has a block, so equal input returns early and leaves the
    // rows, and any text selected in them, alone. m_set lets the first call through even if its
    // arguments equal the fields' starting values.
    if (m_set && files == m_files && limit == m_limit)
        return;
    m_set = true;
    m_files = files;
    m_limit = limit;
    // takeAt() gives up the item but does not delete its widget, so both are deleted here. Each
    // row takes its labels with it as their parent.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a limit every file gets a row. With a limit of 5, three files give 3 rows and eight
    // give 5.
    const int count = limit ? std::min<int>(*limit, int(files.size())) : int(files.size());
    for (int i = 0; i < count; ++i) {
        const HeavyFiles::File& file = files[size_t(i)];
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("heavy.file"));
        // Qt reads a tooltip that looks like markup as rich text, so the path is escaped to keep a
        // < in it from starting a tag.
        row->setToolTip(file.path.toHtmlEscaped());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(7);
        // assets/video/intro.mov splits into the name intro.mov and the folder assets/video. A
        // path without a slash is all name and gets no folder label.
        const qsizetype slash = file.path.lastIndexOf(u'/');
        const QString name = slash < 0 ? file.path : file.path.mid(slash + 1);
        const QString folder = slash < 0 ? QString() : file.path.left(slash);
        auto* nameLabel = cards::elidedLabel(Qt::ElideMiddle, row);
        nameLabel->setObjectName(QStringLiteral("heavy.name"));
        nameLabel->setFont(heavyMonospaced(9.5));
        nameLabel->setText(name);
        cards::setColor(nameLabel, kit::colors::textSecondary());
        cards::makeSelectable(nameLabel);
        // The name keeps its width before the folder does.
        nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        nameLabel->setToolTip(file.path.toHtmlEscaped());
        line->addWidget(nameLabel, 0);
        if (!folder.isEmpty()) {
            // Shortened at its left end, so the directories nearest to the file stay readable.
            auto* folderLabel = cards::elidedLabel(Qt::ElideLeft, row);
            folderLabel->setObjectName(QStringLiteral("heavy.folder"));
            folderLabel->setFont(heavyMonospaced(9.5));
            folderLabel->setText(folder);
            folderLabel->setToolTip(file.path.toHtmlEscaped());
            cards::setColor(folderLabel, kit::colors::textTertiary());
            line->addWidget(folderLabel, 1);
        }
        line->addStretch(1);
        line->addSpacing(6);
        if (file.tracked) {
            auto* chip = new HeavyChip(uiText("in git"), row);
            chip->setObjectName(QStringLiteral("heavy.tracked"));
            chip->setToolTip(uiText("Git already tracks this file").toHtmlEscaped());
            line->addWidget(chip);
        }
        auto* size = new QLabel(row);
        size->setTextFormat(Qt::PlainText);
        size->setObjectName(QStringLiteral("heavy.size"));
        size->setText(HeavyFiles::byteCount(file.size));
        size->setFont(heavyMonospaced(9.5, QFont::DemiBold));
        cards::setColor(size, cards::tints::caution());
        line->addWidget(size);
        m_layout->addWidget(row);
    }
    // The rows built, which is fewer than the files given when the limit cuts the list.
    m_rows = count;
}

// Reads the row widgets themselves, so it reports what was built and not what m_files holds. A
// tracked file in a folder gives name, folder, mark and size, joined as "intro.mov | assets/video
// | in git | 12 MB".
QStringList HeavyFileList::rowTexts() const
{
    QStringList out;
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* row = m_layout->itemAt(i)->widget();
        if (!row)
            continue;
        QStringList parts;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            // QLabel::text() is not virtual, so an elided label has to be asked through its own
            // type.
            auto* elided = qobject_cast<kit::ElidedLabel*>(label);
            parts << (elided ? elided->text() : label->text());
        }
        out << parts.join(QStringLiteral(" | "));
    }
    return out;
}

HeavyFilesRow::HeavyFilesRow(EntryEnvironment environment, const QUuid& entryID, const QUuid& chatID, QWidget* parent)
    : HoldCard(QStringLiteral("heavy.card"), Flow::Column, environment, entryID, chatID, parent)
{
    QBoxLayout* column = body();
    const Header header = addHeader(QStringLiteral("⛁"));
    m_summary = header.title;
    m_calm = header.subtitle;
    m_calm->setText(uiText("Leaving them out changes nothing in the project: git just stops offering them for "
                           "commits here."));

    // Gives each part a horizontal layout of its own just to carry the left margin. The column
    // takes ownership of the holder, so it needs no parent here.
    const auto indented = [this, column](QWidget* widget) {
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(kHeavyInnerIndent, 0, 0, 0);
        holder->addWidget(widget, 1);
        column->addLayout(holder);
    };
    m_list = new HeavyFileList(this);
    indented(m_list);

    auto* toggle = new cards::ContentButton(this);
    toggle->setHoverFill(false);
    toggle->setObjectName(QStringLiteral("heavy.toggle"));
    auto* toggleLayout = new QHBoxLayout(toggle);
    toggleLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* toggleText = cards::label(QString(), 9.5, kit::colors::accent(), toggle);
    toggleText->setObjectName(QStringLiteral("heavy.toggleText"));
    cards::passClicks(toggleText);
    toggleLayout->addWidget(toggleText);
    toggleLayout->addStretch(1);
    m_toggle = toggle;
    indented(m_toggle);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        // The change is handed over as a callback instead of being made first, because after it
        // the card's old height would be gone.
        kit::animateHeight(this, kit::Animation::settle(), [this] {
            m_expanded = !m_expanded;
            refresh();
        });
    });

    m_footnote = cards::label(QString(), 10.5, cards::tints::caution(), this);
    m_footnote->setWordWrap(true);
    indented(m_footnote);
    m_problem = cards::label(QString(), 10.5, cards::tints::problem(), this);
    m_problem->setObjectName(QStringLiteral("heavy.problem"));
    m_problem->setWordWrap(true);
    cards::makeSelectable(m_problem);
    indented(m_problem);

    m_buttons = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_leaveOut = new kit::OrvaneButton(uiText("Leave out of the checkpoint and send"), kit::ButtonRole::Primary, m_buttons);
    m_leaveOut->setToolTip(uiText("The rule goes into git’s local exclude list for this folder, not into your files. "
                                  "The files stay where they are.")
                               .toHtmlEscaped());
    m_gitignore = new kit::OrvaneButton(uiText("Add to .gitignore and send"), kit::ButtonRole::Secondary, m_buttons);
    m_gitignore->setToolTip(uiText("The same rule in the project’s .gitignore. That file is yours, so it will show up "
                                   "as a change.")
                                .toHtmlEscaped());
    m_notNow = new kit::OrvaneButton(uiText("Not now"), kit::ButtonRole::Quiet, m_buttons);
    m_spinner = new kit::Spinner(kit::Spinner::kMini, m_buttons);
    // The answers wrap onto more lines in a narrow card.
    buttons->addWidget(cards::wrappingControls({m_leaveOut, m_gitignore, m_notNow, m_spinner}, m_buttons), 1);
    indented(m_buttons);

    // The two accepting answers share one path and differ only in the rule file they name.
    connect(m_leaveOut, &QAbstractButton::clicked, this,
            [this] { answer(EngineCommands::HeavyRuleFile::LocalExclude); });
    connect(m_gitignore, &QAbstractButton::clicked, this, [this] { answer(EngineCommands::HeavyRuleFile::Gitignore); });
    connect(m_notNow, &QAbstractButton::clicked, this, [this] {
        // Guarded by the same conditions as answer(). It names only the chat, since a dismissal
        // needs no rule file.
        if (m_environment.operations && !readOnly() && m_block && !m_block->applying)
            m_environment.operations->dismissHeavyFilesBlock(m_chatID);
    });
    // Comes last because it touches the parts built above without checking them for null. It also
    // hides a card whose message has no block from the start.
    refresh();
}

// Passes the choice on and leaves the card as it is. The spinner and the disabled buttons follow
// once a refresh() finds the block marked as applying.
void HeavyFilesRow::answer(EngineCommands::HeavyRuleFile target)
{
    // The order counts: m_block must be known to exist before its applying flag is read. A request
    // already under way is not sent a second time.
    if (!m_environment.operations || readOnly() || !m_block || m_block->applying)
        return;
    m_environment.operations->answerHeavyFiles(m_entryID, m_chatID, target);
}

void HeavyFilesRow::refresh()
{
    // Dropped before the lookup, so when there are no operations, no block or another message's
    // block, the card hides and its answers do nothing.
    m_block.reset();
    if (m_environment.operations) {
        const auto block = m_environment.operations->heavyFilesBlock(m_chatID);
        // The chat's block names the message it holds; another message's card is not this one.
        if (block && block->entryID == m_entryID)
            m_block = block;
    }
    // With no block the labels keep their old texts behind the hidden card; texts() checks m_block
    // first and so does not report them.
    setVisible(m_block.has_value());
    if (!m_block)
        return;
    const HeavyFiles& files = m_block->files;
    // Without untracked files to write a rule for, both accepting buttons and the reassurance
    // about leaving files out are hidden, and "Not now" is the answer that remains.
    const bool ruleFiles = !files.untrackedRuleFiles().empty();
    m_summary->setText(files.summary());
    m_calm->setVisible(ruleFiles);
    m_list->setFiles(files.files, m_expanded ? std::nullopt : std::optional<int>(kHeavyShownFiles));
    const qsizetype count = qsizetype(files.files.size());
    // Eight files while collapsed list five, and the toggle reads "and 3 more". With five or fewer
    // nothing is cut, so there is nothing to toggle.
    m_toggle->setVisible(count > kHeavyShownFiles);
    // Found by the object name set in the constructor. The name must stay the same there, here and
    // in texts(), since the result is used without a null check.
    m_toggle->findChild<QLabel*>(QStringLiteral("heavy.toggleText"))
        ->setText(m_expanded ? uiText("Show fewer") : countedText(QT_TRANSLATE_NOOP("orvane", "and %lld more"),
                                                                  count - kHeavyShownFiles));
    const std::optional<QString> note = files.footnote();
    m_footnote->setText(note.value_or(QString()));
    m_footnote->setVisible(note.has_value());
    m_problem->setText(m_block->problem.value_or(QString()));
    m_problem->setVisible(m_block->problem.has_value());
    m_leaveOut->setVisible(ruleFiles);
    m_gitignore->setVisible(ruleFiles);
    // Disabling the shared parent switches off all the answers at once. The spinner sits in the
    // same row and shows only for that time.
    m_buttons->setEnabled(!m_block->applying);
    m_spinner->setVisible(m_block->applying);
}

QAbstractButton* HeavyFilesRow::leaveOutButton() const
{
    return m_leaveOut;
}

QAbstractButton* HeavyFilesRow::gitignoreButton() const
{
    return m_gitignore;
}

QAbstractButton* HeavyFilesRow::notNowButton() const
{
    return m_notNow;
}

QAbstractButton* HeavyFilesRow::toggleButton() const
{
    return m_toggle;
}

// Judged relative to the card, so the answer does not depend on whether the card itself is on
// screen.
bool HeavyFilesRow::applyingShown() const
{
    return m_spinner->isVisibleTo(this);
}

// Gathers the card's wording from top to bottom and leaves out the parts that refresh() has
// hidden. A card without a block gives an empty list.
QStringList HeavyFilesRow::texts() const
{
    QStringList out;
    if (!m_block)
        return out;
    for (QLabel* label : {m_summary, m_calm})
        if (label->isVisibleTo(this))
            out << label->text();
    out << m_list->rowTexts();
    if (m_toggle->isVisibleTo(this))
        out << m_toggle->findChild<QLabel*>(QStringLiteral("heavy.toggleText"))->text();
    for (QLabel* label : {m_footnote, m_problem})
        if (label->isVisibleTo(this))
            out << label->text();
    // A braced list in a range-for needs one element type, so the button pointers are cast to
    // their common base.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_leaveOut), static_cast<QAbstractButton*>(m_gitignore),
                                    static_cast<QAbstractButton*>(m_notNow)})
        if (button->isVisibleTo(this))
            out << button->text();
    return out;
}

} // namespace orvane
