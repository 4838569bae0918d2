/*
 * Shows the installed skills, with a header to pick a project, filter and refresh, two failure
 * lines, and a list in sections. The state object holds the data: each change it reports runs
 * sync(), which updates the header and failure lines at once and queues syncDue() for the counts
 * and the list. The list is either built anew or brought up to date in place, section by section,
 * with rows made by entryRow() when the lazy column asks for them. Buttons and fields only call
 * the state, and the screen follows from the change it reports. Accessors that read the counts or
 * the list run the queued work first, so they do not answer from an older state.
 */
#include "products/views/skills/SkillsScreen.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/LazyColumn.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"
#include "products/inspector/StatusMark.h"
#include "products/skills/SkillsScreenNeighbours.h"
#include "products/skills/SkillsScreenState.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillRemovalQuestion.h"
#include "products/views/skills/SkillPalette.h"
#include "products/views/skills/SkillRow.h"
#include "products/views/skills/SkillText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

using skillsscreen::Section;

// All that the list area is drawn from. syncList() compares a new key with the kept one and does
// nothing when they are equal. The kept key is also where rows read the busy skill and the
// counting from, so it has to be current before any row is made.
struct SkillsScreen::ListKey {
    bool loaded = false;
    bool failed = false;
    bool noSkills = false;
    bool counted = false;
    // The id of the skill an action is running on, none when there is no such skill.
    std::optional<QString> busy;
    std::vector<Section> sections;

    bool operator==(const ListKey&) const = default;
    // The same lists, whichever row is busy.
    [[nodiscard]] bool sameLists(const ListKey& other) const
    {
        return loaded == other.loaded && failed == other.failed && noSkills == other.noSkills && counted == other.counted
               && sections == other.sections;
    }
};

namespace {

// A ground in one theme colour.
class Ground final : public QWidget {
public:
    Ground(kit::ThemeColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color.now());
    }

private:
    kit::ThemeColor m_color;
};

// The search field's rounded ground and its rule.
class FieldGround final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(skillpalette::hairline().now(), 1));
        painter.setBrush(kit::colors::field().now());
        // The half pixel puts the centre of the one-pixel rule inside the edge: on a field 200
        // wide it runs from 0.5 to 199.5 and covers whole pixels, where a rule centred on 0 would
        // be half clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    }
};

const kit::ThemeColor& toneColor(skillsscreen::Tone tone)
{
    switch (tone) {
    case skillsscreen::Tone::Title: return skillpalette::textGrey();
    case skillsscreen::Tone::Muted: return skillpalette::quietGrey();
    case skillsscreen::Tone::Amber: return skillpalette::amber();
    }
    // Reached only by a value outside the listed tones; the switch has no default, so a compiler
    // can warn when a tone is added and not handled here.
    return skillpalette::textGrey();
}

QFont digitsFont(qreal pixels, QFont::Weight weight)
{
    return kit::fonts::themeFont(pixels, weight);
}

SkillCaption* caption(const QString& text, QWidget* parent)
{
    auto* label = new SkillCaption(skillpalette::kSmall, skillpalette::quietGrey(), parent);
    label->setText(text);
    return label;
}

// A suggestion's or a missing skill's row: a mark, the name and the lines under it, painted
// from layouts kept per width.
class SkillNoteRow final : public QWidget {
public:
    // The name is held to one line and is cut when too long; the line under it wraps as far as it
    // needs, so the row's height depends on its width.
    SkillNoteRow(const SkillMarkSymbol& symbol, const kit::ThemeColor& markColor, const QString& name, const QString& line,
                 kit::ThemeColor lineColor, Qt::Alignment align, QWidget* parent)
        : QWidget(parent)
        , m_mark(new SkillMark(symbol, QSize(18, 15), 11, markColor, 1.0, this))
        , m_name(name, kit::fonts::themeFont(skillpalette::kTitle, QFont::Medium), 1)
        , m_line(line, kit::fonts::themeFont(skillpalette::kSmall, QFont::Normal), 0)
        , m_lineColor(std::move(lineColor))
        , m_align(align)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName(name);
        setAccessibleDescription(line);
        m_mark->move(kLeft, kTop);
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const int w = textWidth(width);
        // The texts with a gap of 2 between them, but at least the mark's 15, plus the margins. A
        // name 17 high over two lines of 14 gives 17 + 2 + 28 = 47, and 63 with 8 above and below.
        return std::max(m_name.height(w) + 2 + m_line.height(w), 15) + 2 * kTop;
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The inverse of textWidth(): a widest text of 200 asks for 37 + 200 + 10 = 247, and
        // textWidth(247) is 200 again. Beyond 480 the longer line is left to wrap.
        const int w = kText + std::min(std::max(m_name.naturalWidth(), m_line.naturalWidth()), 480) + kLeft;
        return {w, heightForWidth(w)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // Leaves the texts the same 12 pixels that textWidth() never goes below.
        return {kText + 12 + kLeft, m_name.lineHeight() + 2 + m_line.lineHeight() + 2 * kTop};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Centred rows follow their height, which is known only here; the others keep the mark
        // level with the name.
        const int y = m_align & Qt::AlignVCenter ? (height() - m_mark->height()) / 2 : kTop;
        m_mark->move(kLeft, y);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int w = textWidth(width());
        m_name.draw(painter, QPointF(kText, kTop), w, skillpalette::textGrey().now());
        // Placed with the same width and gap as heightForWidth() uses; changing one without the
        // other makes the text overrun the row or leaves a hole in it.
        m_line.draw(painter, QPointF(kText, kTop + m_name.height(w) + 2), w, m_lineColor.now());
    }

private:
    static constexpr int kLeft = 10;
    static constexpr int kTop = 8;
    // The left margin, the mark's width of 18 and a gap of 9: texts start at 37. The 18 has to
    // match the size given to the mark in the constructor.
    static constexpr int kText = kLeft + 18 + 9;
    [[nodiscard]] int textWidth(int width) const { return std::max(12, width - kText - kLeft); }

    SkillMark* m_mark;
    SkillText m_name;
    SkillText m_line;
    kit::ThemeColor m_lineColor;
    Qt::Alignment m_align;
};

QWidget* plainRow(const SkillMarkSymbol& symbol, const kit::ThemeColor& markColor, const QString& name, const QString& line,
                  const kit::ThemeColor& lineColor, Qt::Alignment align, QWidget* parent)
{
    return new SkillNoteRow(symbol, markColor, name, line, lineColor, align, parent);
}

} // namespace

// For a screen that owns its neighbours. The other constructor runs first, on a reference to them,
// and ownership is taken afterwards; the object itself does not move, so the reference held by the
// state stays good.
SkillsScreen::SkillsScreen(std::unique_ptr<SkillsScreenNeighbours> neighbours, QWidget* parent)
    : SkillsScreen(*neighbours, parent)
{
    m_ownNeighbours = std::move(neighbours);
}

SkillsScreen::SkillsScreen(SkillsScreenNeighbours& neighbours, QWidget* parent)
    : QWidget(parent)
    , m_state(new SkillsScreenState(neighbours, this))
{
    setObjectName(QStringLiteral("skills.screen"));
    // The widgets have to exist before the first sync(), which writes to them without checking for
    // null.
    build();
    connect(m_state, &SkillsScreenState::changed, this, [this](SkillsScreenState::Aspect aspect) {
        // A pending removal opens or drops the question, and then goes on to sync() like any other
        // change.
        if (aspect == SkillsScreenState::Aspect::PendingRemoval)
            syncQuestion();
        sync();
    });
    sync();
    // Fills the counts and the list now instead of on the next turn of the event loop. The call
    // that sync() has just queued then finds nothing due and returns.
    syncDue();
}

SkillsScreen::~SkillsScreen()
{
    // The state goes first: its answers must not reach a half-destroyed screen.
    disconnect(m_state, nullptr, this, nullptr);
    // Left to the parent, the state would be deleted in the QObject destructor, after this class's
    // members are gone, and with them the neighbours the screen may own. Deleting it here keeps
    // them alive for as long as the state is.
    delete m_state;
}

void SkillsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The state is told of the first showing only; hiding the screen and showing it again does not
    // repeat it.
    if (m_shown)
        return;
    m_shown = true;
    m_state->show();
}

// Makes the parts that last as long as the screen, from top to bottom. Texts and visibility that
// depend on the state are left to the sync methods, and m_listArea stays empty until syncList()
// puts the list, the loading line or the invitation in it.
void SkillsScreen::build()
{
    auto* ground = new Ground(kit::colors::windowBase(), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ground);
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(ground);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(18, 16, 18, 12);
    headerColumn->setSpacing(11);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    QLabel* title = skillpalette::label(uiText("Skills"), 24, QFont::DemiBold, kit::colors::textPrimary(), header);
    kit::ThemeInk::applyText(title, kit::colors::textPrimary());
    titleRow->addWidget(title, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    titleRow->addSpacing(8);
    m_spinner = new kit::Spinner(kit::Spinner::kSmall, header);
    m_spinner->setObjectName(QStringLiteral("skills.screen.loading"));
    titleRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_refresh = new kit::IconButton(kit::Symbol::ArrowClockwise, 22, 11, skillpalette::textGrey(), header);
    m_refresh->setObjectName(QStringLiteral("skills.screen.refresh"));
    m_refresh->setToolTip(uiText("Read usage again"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_state->load(SkillsScreenState::Force::Yes); });
    titleRow->addWidget(m_refresh, 0, Qt::AlignVCenter);
    headerColumn->addLayout(titleRow);

    m_picker = new QComboBox(header);
    m_picker->setObjectName(QStringLiteral("skills.screen.picker"));
    m_picker->setMaximumWidth(260);
    m_picker->setAccessibleName(uiText("Product"));
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so
    // syncPicker() cannot set the focus by moving the index. The first item carries an empty
    // string, which gives a null id and so no focus: every project.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QUuid id = QUuid::fromString(m_picker->itemData(index).toString());
        m_state->setFocus(id.isNull() ? std::nullopt : std::optional(id));
    });
    headerColumn->addWidget(m_picker, 0, Qt::AlignLeft);

    m_counts = new QWidget(header);
    m_counts->setObjectName(QStringLiteral("skills.screen.counts"));
    // The layout installs itself on m_counts, and syncCounts() gets it back through layout().
    new kit::WrappingHStack(14, 5, 328, m_counts);
    headerColumn->addWidget(m_counts);

    auto* field = new FieldGround(header);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(9, 6, 9, 6);
    fieldRow->setSpacing(7);
    fieldRow->addWidget(new SkillMark(kit::Symbol::MagnifyingGlass, QSize(13, 13), 11, skillpalette::quietGrey(), 1.0, field));
    m_search = new QLineEdit(field);
    m_search->setObjectName(QStringLiteral("skills.screen.search"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(uiText("Filter by name"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setFont(kit::fonts::themeFont(13, QFont::Normal));
    m_search->setStyleSheet(QStringLiteral("background: transparent;"));
    // Typing sets the query, and the change that follows comes back to sync(), which finds the
    // same text in the field and leaves it alone. That comparison ends the round.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setQuery(text); });
    fieldRow->addWidget(m_search, 1);
    m_clearSearch = new kit::IconButton(kit::Symbol::XMark, 16, 9, skillpalette::textGrey(), field);
    m_clearSearch->setObjectName(QStringLiteral("skills.screen.clearSearch"));
    m_clearSearch->setToolTip(uiText("Clear"));
    m_clearSearch->setAccessibleName(m_clearSearch->toolTip());
    // Only the field is cleared; its textChanged signal then empties the query in the state.
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] { m_search->clear(); });
    fieldRow->addWidget(m_clearSearch);
    headerColumn->addWidget(field);
    column->addWidget(header);
    column->addWidget(new kit::Hairline(skillpalette::hairline(), ground));

    m_banner = new Ground(skillpalette::amberBanner(), ground);
    m_banner->setObjectName(QStringLiteral("skills.screen.banner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(18, 10, 18, 10);
    bannerRow->setSpacing(7);
    bannerRow->addWidget(new SkillMark(kit::Symbol::ExclamationTriangleFill, QSize(13, 15), 11, skillpalette::amber(), 1.0, m_banner),
                         0, Qt::AlignTop);
    m_bannerText = skillpalette::label(QString(), skillpalette::kBody, QFont::Normal, skillpalette::textGrey(), m_banner);
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    m_closeBanner = new kit::IconButton(kit::Symbol::XMark, 18, 9, skillpalette::textGrey(), m_banner);
    m_closeBanner->setObjectName(QStringLiteral("skills.screen.closeBanner"));
    m_closeBanner->setToolTip(uiText("Close"));
    m_closeBanner->setAccessibleName(m_closeBanner->toolTip());
    connect(m_closeBanner, &QAbstractButton::clicked, this, [this] { m_state->clearFailure(); });
    bannerRow->addWidget(m_closeBanner, 0, Qt::AlignTop);
    column->addWidget(m_banner);
    m_bannerRule = new kit::Hairline(skillpalette::hairline(), ground);
    column->addWidget(m_bannerRule);

    // The inventory could not be read: what is shown stays the last one read, if any.
    m_readFailure = new QWidget(ground);
    m_readFailure->setObjectName(QStringLiteral("skills.screen.readFailure"));
    auto* failureRow = new QHBoxLayout(m_readFailure);
    failureRow->setContentsMargins(18, 10, 18, 10);
    failureRow->setSpacing(7);
    failureRow->addWidget(new SkillMark(kit::Symbol::ExclamationTriangleFill, QSize(13, 15), 11, skillpalette::amber(), 1.0,
                                        m_readFailure),
                          0, Qt::AlignVCenter);
    QLabel* failureText = skillpalette::label(uiText("Could not read what is installed."), skillpalette::kBody, QFont::Normal,
                                              skillpalette::textGrey(), m_readFailure);
    failureText->setWordWrap(true);
    failureRow->addWidget(failureText, 1, Qt::AlignVCenter);
    m_retry = new kit::OrvaneButton(uiText("Try again"), kit::ButtonRole::Secondary, m_readFailure);
    m_retry->setObjectName(QStringLiteral("skills.screen.retry"));
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_state->load(SkillsScreenState::Force::Yes); });
    failureRow->addWidget(m_retry, 0, Qt::AlignVCenter);
    column->addWidget(m_readFailure);
    m_readFailureRule = new kit::Hairline(skillpalette::hairline(), ground);
    column->addWidget(m_readFailureRule);

    m_listArea = new QVBoxLayout;
    m_listArea->setContentsMargins(0, 0, 0, 0);
    m_listArea->setSpacing(0);
    // The list takes all the height the header and the failure lines leave.
    column->addLayout(m_listArea, 1);
}

void SkillsScreen::sync()
{
    const bool loading = m_state->loading();
    m_spinner->setVisible(loading);
    m_refresh->setEnabled(!loading);
    m_clearSearch->setVisible(!m_state->query().isEmpty());
    // Written only when it differs: setText() moves the cursor to the end, which would disturb
    // someone typing in the middle of a word.
    if (m_search->text() != m_state->query())
        m_search->setText(m_state->query());
    syncPicker();
    syncBanner();
    syncReadFailure();
    // The counts and the list are worked out from the whole inventory: one answer often brings
    // several changes in one turn (the inventory, the end of loading, the focus's uses), and
    // they are redrawn once, after the last.
    if (m_due)
        return;
    m_due = true;
    // Queued, so it runs after the present turn: three changes reported in a row set m_due once
    // and lead to one redraw. With this screen as the receiver, Qt drops the call if the screen is
    // destroyed first.
    QMetaObject::invokeMethod(this, &SkillsScreen::syncDue, Qt::QueuedConnection);
}

// Runs from the queue, from the constructor and from the accessors. Whichever comes first does the
// work, and later calls return at the flag.
void SkillsScreen::syncDue()
{
    if (!m_due)
        return;
    // Lowered before the work, so a change reported while it runs queues another round instead of
    // being lost.
    m_due = false;
    // Narrowed to the focus once for both: over a long inventory it is not free.
    const SkillInventory effective = m_state->effectiveInventory();
    syncCounts(effective);
    syncList(effective);
}

void SkillsScreen::syncReadFailure()
{
    const bool failed = m_state->loadFailed();
    m_readFailure->setVisible(failed);
    m_readFailureRule->setVisible(failed);
}

bool SkillsScreen::showsReadFailure() const
{
    // Asks about the line's own hidden flag and not isVisible(), which would be false whenever the
    // screen itself is not on display.
    return !m_readFailure->isHidden();
}

// Brings the items and the chosen index in line with the state. Items are compared as one string
// of id and name, so a renamed project counts as a change. A new picker has no items while the
// wanted list has its one empty entry, so "Every project" is added even when there are no
// projects.
void SkillsScreen::syncPicker()
{
    const std::vector<Product> products = m_state->products();
    QStringList wanted{QString()};
    for (const Product& p : products)
        wanted.append(p.id.toString(QUuid::WithoutBraces) + u'\n' + p.name);
    QStringList shown;
    for (int i = 0; i < m_picker->count(); ++i)
        shown.append(i == 0 ? QString() : m_picker->itemData(i).toString() + u'\n' + m_picker->itemText(i));
    // Clearing, refilling and choosing an index all emit index changes, and none of these is a
    // choice by the user.
    const QSignalBlocker blocker(m_picker);
    if (wanted != shown) {
        m_picker->clear();
        m_picker->addItem(uiText("Every project"), QString());
        for (const Product& p : products)
            m_picker->addItem(p.name, p.id.toString(QUuid::WithoutBraces));
    }
    const std::optional<QUuid>& focus = m_state->focusID();
    const int index = focus ? m_picker->findData(focus->toString(QUuid::WithoutBraces)) : 0;
    // A focus that is not among the items is found at -1, and the picker then shows the first
    // item, "Every project".
    m_picker->setCurrentIndex(std::max(index, 0));
    m_picker->setEnabled(!products.empty());
}

void SkillsScreen::syncCounts(const SkillInventory& effective)
{
    const std::vector<skillsscreen::CountText> line =
        skillsscreen::countsLine(effective, m_state->focusedProduct().has_value());
    // The labels are made anew whenever a text or tone changes, so an unchanged line stops here
    // and keeps the ones it has.
    if (line == m_countsShown)
        return;
    m_countsShown = line;
    QLayout* layout = m_counts->layout();
    for (QLabel* label : m_countLabels) {
        layout->removeWidget(label);
        label->deleteLater();
    }
    m_countLabels.clear();
    for (const skillsscreen::CountText& count : line) {
        QLabel* label = skillpalette::label(count.text, skillpalette::kTitle, QFont::Medium, toneColor(count.tone), m_counts);
        label->setFont(digitsFont(skillpalette::kTitle, QFont::Medium));
        kit::ThemeInk::applyText(label, toneColor(count.tone));
        layout->addWidget(label);
        m_countLabels.push_back(label);
    }
    m_counts->setVisible(!line.empty());
}

QStringList SkillsScreen::countTexts()
{
    // Without this a caller could read the labels of the state before the last change. The list's
    // accessors begin with the same call, and for that reason are not const.
    syncDue();
    QStringList out;
    for (const QLabel* label : m_countLabels)
        out.append(label->text());
    return out;
}

void SkillsScreen::syncBanner()
{
    const std::optional<QString>& failure = m_state->failure();
    // An empty message counts as no failure.
    const bool shown = failure && !failure->isEmpty();
    m_banner->setVisible(shown);
    m_bannerRule->setVisible(shown);
    // The banner draws a mark of its own, so the one in the message is taken off.
    m_bannerText->setText(shown ? stripStatusMark(*failure) : QString());
}

std::optional<QString> SkillsScreen::bannerText() const
{
    if (m_banner->isHidden())
        return std::nullopt;
    return m_bannerText->text();
}

// Ends in one of three ways. An equal key means nothing to do; a list before and after is updated
// in place, which keeps the scroll area and the rows that did not change; anything else, such as
// going from the loading line to the list, replaces the whole content.
void SkillsScreen::syncList(const SkillInventory& effective)
{
    const std::optional<Product> focused = m_state->focusedProduct();
    auto key = std::make_unique<ListKey>();
    key->loaded = m_state->inventory().loaded;
    key->failed = m_state->loadFailed();
    // Taken from the inventory narrowed to the focus, so a project without skills shows the
    // invitation even when other projects have some.
    key->noSkills = effective.skills.empty();
    key->counted = effective.counted;
    key->busy = m_state->busySkill();
    // Sections are worked out only when there is a list to show. In the other cases they stay
    // empty, and sections() then returns an empty list.
    if (key->loaded && !key->noSkills)
        key->sections = skillsscreen::sections(
            {effective, m_state->focusFolder(), focused.has_value(), m_state->fits(), m_state->query()});
    if (m_listKey && *m_listKey == *key)
        return;
    const auto listing = [](const ListKey& k) { return k.loaded && !k.noSkills; };
    if (m_listKey && m_scroll && listing(*m_listKey) && listing(*key)) {
        // The list stays: its sections and rows are brought up to date in place.
        const bool countingChanged = m_listKey->counted != key->counted;
        // A copy, because the key it comes from is destroyed on the next line. The rows that were
        // busy under the old key have to be found and made again.
        const std::optional<QString> wasBusy = m_listKey->busy;
        // Replaced before the sections are synced, as fillSection() and skillRow() read the busy
        // skill and the counting from m_listKey.
        m_listKey = std::move(key);
        m_sections = m_listKey->sections;
        syncSections(countingChanged, wasBusy);
        return;
    }
    m_listKey = std::move(key);

    if (m_listContent) {
        // Later: a row's own button may be what asked for this.
        m_listArea->removeWidget(m_listContent);
        m_listContent->hide();
        m_listContent->deleteLater();
    }
    // These point into the content just let go. Cleared here, each is set again only in the branch
    // that makes its widget, so null tells the accessors that this state is not the one showing.
    m_loadingLine = nullptr;
    m_invite = nullptr;
    m_scroll = nullptr;
    m_sectionColumn = nullptr;
    // The views go with the list they were in.
    m_views.clear();
    m_shownBoxes.clear();
    m_sections = m_listKey->sections;

    // Holds only when there is no earlier inventory. If a later read fails, the inventory is still
    // loaded, and the list or the invitation stays under the failure line.
    if (!m_listKey->loaded && m_listKey->failed) {
        // Nothing was read, and nothing is being read: the failure line says so.
        m_listContent = new QWidget;
    } else if (!m_listKey->loaded) {
        auto* holder = new QWidget;
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        m_loadingLine = new QWidget(holder);
        m_loadingLine->setObjectName(QStringLiteral("skills.screen.loadingLine"));
        auto* row = new QHBoxLayout(m_loadingLine);
        row->setContentsMargins(18, 14, 18, 14);
        row->setSpacing(8);
        row->addWidget(new kit::Spinner(kit::Spinner::kMini, m_loadingLine), 0, Qt::AlignVCenter);
        row->addWidget(skillpalette::label(uiText("Reading what is installed…"), skillpalette::kBody, QFont::Normal,
                                           skillpalette::mutedGrey(), m_loadingLine),
                       0, Qt::AlignVCenter);
        row->addStretch(1);
        holderColumn->addWidget(m_loadingLine);
        holderColumn->addStretch(1);
        m_listContent = holder;
    } else if (m_listKey->noSkills) {
        m_invite = new kit::InviteState(kit::Symbol::Sparkles, uiText("No skills installed."),
                                        uiText("Orvane installs what a project turns out to need, after an audit."));
        m_listContent = m_invite;
    } else {
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("skills.screen.scroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scroll->viewport()->setAutoFillBackground(false);
        auto* content = new QWidget;
        content->setAutoFillBackground(false);
        m_sectionColumn = new QVBoxLayout(content);
        m_sectionColumn->setContentsMargins(18, 16, 18, 16);
        m_sectionColumn->setSpacing(18);
        // Keeps the sections at the top when they are shorter than the viewport. syncSections()
        // takes it out with the rest and adds it again when it arranges the boxes.
        m_sectionColumn->addStretch(1);
        m_scroll->setWidget(content);
        m_listContent = m_scroll;
    }
    m_listArea->addWidget(m_listContent);
    if (m_scroll) {
        // Shown now rather than on the layout's later turn: rows are made only in a shown list.
        if (isVisible())
            m_scroll->show();
        // The views were just cleared, so every entry counts as new and all rows are made from
        // scratch.
        syncSections(true, std::nullopt);
    }
}

namespace {

// A section lists one kind of entry: suggestions, then missing skills, then installed ones.
qsizetype skillsEntryCount(const Section& section)
{
    return qsizetype(section.fits.size() + section.missing.size() + section.skills.size());
}

// Null for a suggestion or a missing skill. The index must be below skillsEntryCount(); it is not
// checked here.
const InstalledSkill* skillsEntrySkill(const Section& section, qsizetype index)
{
    const qsizetype first = qsizetype(section.fits.size() + section.missing.size());
    return index >= first ? &section.skills[size_t(index - first)] : nullptr;
}

// Says which entry a row stands for, not what it shows; skillsSameEntry() compares the content.
// The prefix keeps kinds apart, so a suggestion and an installed skill of the same name get
// different keys.
QString skillsEntryKey(const Section& section, qsizetype index)
{
    const auto fits = qsizetype(section.fits.size());
    if (index < fits)
        return QStringLiteral("fit\n") + section.fits[size_t(index)].skill;
    if (index < fits + qsizetype(section.missing.size()))
        return QStringLiteral("missing\n") + section.missing[size_t(index - fits)].name;
    return QStringLiteral("skill\n") + skillsEntrySkill(section, index)->id();
}

// Tells whether a row made for entry i of a would look the same for entry j of b. Entries of
// different kinds never match. For installed skills the section's showsScope counts as well,
// because the row is made with it.
bool skillsSameEntry(const Section& a, qsizetype i, const Section& b, qsizetype j)
{
    const auto fitsA = qsizetype(a.fits.size());
    const auto fitsB = qsizetype(b.fits.size());
    if (i < fitsA || j < fitsB)
        return i < fitsA && j < fitsB && a.fits[size_t(i)] == b.fits[size_t(j)];
    const auto missingA = fitsA + qsizetype(a.missing.size());
    const auto missingB = fitsB + qsizetype(b.missing.size());
    if (i < missingA || j < missingB)
        return i < missingA && j < missingB && a.missing[size_t(i - fitsA)] == b.missing[size_t(j - fitsB)];
    return *skillsEntrySkill(a, i) == *skillsEntrySkill(b, j) && a.showsScope == b.showsScope;
}

} // namespace

// The widgets of one section, kept from one sync to the next and found again by kind. The widgets
// belong to their Qt parents and the pointers here only refer to them. A counting note has just
// the box, its column and the caption; title, badge, empty and rows stay null.
struct SkillsScreen::SectionView {
    Section::Kind kind = Section::Kind::Project;
    QWidget* box = nullptr;
    QVBoxLayout* column = nullptr;
    QWidget* title = nullptr;
    QString titleText;
    QLabel* badge = nullptr;
    SkillCaption* empty = nullptr;
    kit::LazyColumn* rows = nullptr;
    SkillCaption* caption = nullptr;
    // What the rows are made from, and the busy mark and counting they were made with.
    Section section;
    // One key for each entry of section, in the same order, so a key's position is also the
    // entry's index.
    std::vector<QString> keys;
};

// Finds the view of this kind or makes it on first need. A view whose section goes away stays in
// m_views with its box hidden and is used again when the section returns. Needs m_scroll, so it
// may be called only while there is a list.
SkillsScreen::SectionView& SkillsScreen::sectionView(Section::Kind kind)
{
    for (const auto& view : m_views) {
        if (view->kind == kind)
            return *view;
    }
    auto view = std::make_unique<SectionView>();
    view->kind = kind;
    QWidget* content = m_scroll->widget();
    view->box = new QWidget(content);
    view->column = new QVBoxLayout(view->box);
    view->column->setContentsMargins(0, 0, 0, 0);
    view->column->setSpacing(0);
    if (kind == Section::Kind::CountingNote) {
        view->caption = caption(QString(), view->box);
        view->caption->setObjectName(QStringLiteral("skills.screen.countingNote"));
        view->caption->setContentsMargins(6, 0, 6, 0);
        view->column->addWidget(view->caption);
    } else {
        view->badge = skillpalette::label(QString(), skillpalette::kSmall, QFont::Normal, skillpalette::quietGrey(), nullptr);
        view->badge->setFont(digitsFont(skillpalette::kSmall, QFont::Normal));
        view->title = new kit::PanelTitle(QString(), view->badge, view->box);
        view->column->addWidget(view->title);
        view->column->addSpacing(6);
        auto* card = new kit::PanelCard(view->box);
        auto* rows = new QWidget(card);
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(0);
        view->empty = new SkillCaption(skillpalette::kSmall, skillpalette::mutedGrey(), rows);
        view->empty->setContentsMargins(10, 9, 10, 9);
        view->empty->hide();
        rowColumn->addWidget(view->empty);
        // The address stays the same while m_views grows, because the vector holds pointers to the
        // views. Both the row maker below and the list of views in syncSections() rely on that.
        SectionView* self = view.get();
        view->rows = new kit::LazyColumn(
            [this, self](qsizetype index, QWidget* parent) { return entryRow(self->section, index, parent); },
            skillpalette::hairline(), rows);
        rowColumn->addWidget(view->rows);
        card->setContent(rows);
        view->column->addWidget(card);
        view->caption = caption(QString(), view->box);
        view->caption->setContentsMargins(6, 6, 6, 0);
        view->column->addWidget(view->caption);
    }
    m_views.push_back(std::move(view));
    return *m_views.back();
}

void SkillsScreen::syncSections(bool countingChanged, const std::optional<QString>& wasBusy)
{
    // The sections in their order first, so that each one's rows are made where it will be.
    QList<QWidget*> boxes;
    std::vector<SectionView*> shown;
    for (const Section& section : m_sections) {
        SectionView& view = sectionView(section.kind);
        boxes.append(view.box);
        shown.push_back(&view);
    }
    // Boxes are taken out and put back only when the sections or their order changed; otherwise
    // the arrangement is left untouched.
    if (boxes != m_shownBoxes) {
        for (QWidget* box : std::as_const(m_shownBoxes)) {
            if (!boxes.contains(box))
                box->hide();
        }
        while (m_sectionColumn->count() > 0)
            delete m_sectionColumn->takeAt(0);
        for (QWidget* box : std::as_const(boxes))
            m_sectionColumn->addWidget(box);
        m_sectionColumn->addStretch(1);
        for (QWidget* box : std::as_const(boxes))
            box->show();
        m_shownBoxes = boxes;
    }
    // Lives to the end of the function, so it spans the filling of all sections.
    const kit::LazyColumn::Batch batch;
    for (size_t i = 0; i < m_sections.size(); ++i)
        fillSection(*shown[i], m_sections[i], countingChanged, wasBusy);
}

// Brings one section's title, count, texts and rows up to date. The rows are handed over as keys,
// along with the set of keys whose rows no longer fit, so an entry that only moved is not named
// for remaking.
void SkillsScreen::fillSection(SectionView& view, const Section& section, bool countingChanged,
                               const std::optional<QString>& wasBusy)
{
    if (section.kind == Section::Kind::CountingNote) {
        view.caption->setText(section.caption);
        view.section = section;
        return;
    }
    if (view.titleText != section.title) {
        // The title's words are fixed when it is made.
        auto* title = new kit::PanelTitle(section.title, view.badge, view.box);
        delete view.column->replaceWidget(view.title, title);
        delete view.title;
        view.title = title;
        view.titleText = section.title;
    }
    // Written in the user's locale, so 1234 may read 1,234.
    view.badge->setText(QLocale().toString(section.count));
    view.empty->setVisible(section.emptyText.has_value());
    view.empty->setText(section.emptyText.value_or(QString()));
    // The caption gives way to the empty text; the two are not shown together.
    view.caption->setVisible(!section.emptyText && !section.caption.isEmpty());
    view.caption->setText(section.caption);

    const std::optional<QString>& busy = m_listKey->busy;
    // Where each key stood at the last sync, so an entry can be compared with its earlier self
    // even when its index changed.
    QHash<QString, qsizetype> before;
    for (qsizetype i = 0; i < qsizetype(view.keys.size()); ++i)
        before.insert(view.keys[size_t(i)], i);
    QStringList keys;
    QSet<QString> taken;
    QSet<QString> stale;
    const qsizetype count = skillsEntryCount(section);
    keys.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString entry = skillsEntryKey(section, i);
        // Two entries of one name stay two rows.
        QString key = entry;
        // Three entries with the key "skill\na" become "skill\na", "skill\na\n2" and
        // "skill\na\n3". The numbers follow the order in the section.
        for (int n = 2; taken.contains(key); ++n)
            key = entry + u'\n' + QString::number(n);
        taken.insert(key);
        keys.append(key);
        const auto known = before.constFind(key);
        // The earlier index is used only when the key was found, and view.section must still be
        // the old section at this point.
        bool fresh = known == before.constEnd() || !skillsSameEntry(view.section, *known, section, i);
        if (const InstalledSkill* skill = skillsEntrySkill(section, i); skill && !fresh) {
            const QString id = skill->id();
            // A row is made again when its busy state flips. If the action passes from skill A to
            // skill B, A goes from true to false and B from false to true, so both are remade and
            // the others stay. Suggestions and missing skills show neither uses nor a busy mark
            // and skip this.
            fresh = countingChanged || (wasBusy && *wasBusy == id) != (busy && *busy == id);
        }
        if (fresh)
            stale.insert(key);
    }
    // Set after the loop, which compares with the old section, and before setKeys(), since the row
    // maker reads the new one from the view.
    view.section = section;
    view.keys.assign(keys.begin(), keys.end());
    view.rows->setVisible(count > 0);
    view.rows->setKeys(keys, stale);
}

// Makes the row for one entry. It splits the index in the same order as skillsEntryKey(); if the
// two differed, rows would stand under the keys of other entries.
QWidget* SkillsScreen::entryRow(const Section& section, qsizetype index, QWidget* parent)
{
    const auto fits = qsizetype(section.fits.size());
    if (index < fits) {
        const SkillFit& fit = section.fits[size_t(index)];
        // A suggestion that needs a choice gets the question mark in amber, the others a quiet
        // check.
        return plainRow(fit.needsHisChoice ? SkillGlyph::QuestionCircle : SkillGlyph::CheckCircle,
                        fit.needsHisChoice ? skillpalette::amber() : skillpalette::quietGrey(), fit.skill, fit.because,
                        skillpalette::mutedGrey(), Qt::AlignTop, parent);
    }
    if (index < fits + qsizetype(section.missing.size())) {
        const MissingSkill& missing = section.missing[size_t(index - fits)];
        return plainRow(SkillGlyph::QuestionFolder, skillpalette::quietGrey(), missing.name, skillsscreen::callsLine(missing),
                        skillpalette::quietGrey(), Qt::AlignVCenter, parent);
    }
    return skillRow(*skillsEntrySkill(section, index), section.showsScope, parent);
}

SkillRow* SkillsScreen::skillRow(const InstalledSkill& skill, bool showsScope, QWidget* parent)
{
    const std::optional<QString>& busy = m_listKey->busy;
    return new SkillRow(
        skill, busy && *busy == skill.id(), m_listKey->counted, showsScope, [this, skill] { m_state->askRemoval(skill); },
        [this, skill] { m_state->updateSkill(skill); }, parent);
}

bool SkillsScreen::showsLoadingLine()
{
    syncDue();
    // The pointer is set only while the first inventory is being read, so it answers for the state
    // without asking it.
    return m_loadingLine != nullptr;
}

kit::InviteState* SkillsScreen::emptyState()
{
    syncDue();
    return m_invite;
}

const std::vector<Section>& SkillsScreen::sections()
{
    syncDue();
    // The reference is to the screen's own list, which the next sync may replace; copy it to keep
    // it longer.
    return m_sections;
}

QScrollArea* SkillsScreen::listScroll()
{
    syncDue();
    return m_scroll;
}

QStringList SkillsScreen::sectionTitles()
{
    syncDue();
    QStringList out;
    // The counting note has no title on the screen, so its caption stands in for one.
    for (const Section& section : m_sections)
        out.append(section.kind == Section::Kind::CountingNote ? section.caption : section.title);
    return out;
}

std::vector<SkillRow*> SkillsScreen::rows(Section::Kind kind)
{
    std::vector<SkillRow*> out;
    if (kit::LazyColumn* column = rowColumn(kind)) {
        // Gives the rows made so far, which can be fewer than the section's entries. Rows of
        // suggestions and missing skills are of another class and are passed over by the cast.
        for (QWidget* row : column->madeRows()) {
            if (auto* skillRow = qobject_cast<SkillRow*>(row))
                out.push_back(skillRow);
        }
    }
    return out;
}

kit::LazyColumn* SkillsScreen::rowColumn(Section::Kind kind)
{
    syncDue();
    for (const auto& view : m_views) {
        // The hidden check matters because views of sections no longer shown stay in m_views. The
        // counting note has no rows and gives null as well.
        if (view->kind == kind && view->rows && !view->box->isHidden())
            return view->rows;
    }
    return nullptr;
}

// Keeps the question in step with the state: no pending removal drops it, a pending one asks. The
// answer goes back to the state as confirmRemoval() or keep(), so this method itself deletes no
// skill.
void SkillsScreen::syncQuestion()
{
    const auto& pending = m_state->pendingRemoval();
    if (!pending) {
        dropSkillRemovalQuestion(this, m_question);
        return;
    }
    askSkillRemoval(this, m_question, pending->name, QStringLiteral("skills.screen."), [this](bool deleting) {
        if (deleting)
            m_state->confirmRemoval();
        else
            m_state->keep();
    });
}

} // namespace orvane
