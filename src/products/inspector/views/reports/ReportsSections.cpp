/*
 * Builds the inspector's verification, reports and instructions sections and keeps them up to
 * date. Each section listens to the inspector and runs its `sync`, which compares the present data
 * with what it last showed and remakes its widgets only when they differ. The reports section also
 * follows the report port, which takes requests and opens reports, and the decisions, whose
 * answers may arrive later and lead to another `sync`. The functions at the end hand the sections
 * out as plain widgets.
 */
#include "products/inspector/views/reports/ReportsSections.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "model/chat/Chat.h"
#include "model/common/UiText.h"
#include "model/product/Product.h"
#include "persistence/TimeWords.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/reports/ChatReportPort.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace orvane {

namespace reportsview {

reportslook::ClampedText* text(const QString& content, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, int maxLines,
                  QWidget* parent, qreal lineGap = 0)
{
    return new reportslook::ClampedText(content, kit::fonts::themeFont(pixels, weight), color, maxLines, lineGap, parent);
}

// Takes every widget out of `layout` from `from` on; later, as one may be acting right now.
void clearFrom(QVBoxLayout* layout, int from)
{
    // Items move up as one is taken, so the same index is taken until none is left; those before
    // it stay. Only widgets held directly by the layout are removed: those inside a nested layout
    // would stay on screen, so the lists cleared this way hold their widgets directly.
    while (layout->count() > from) {
        QLayoutItem* item = layout->takeAt(from);
        if (QWidget* widget = item->widget()) {
            // Hidden and unparented at once, so the old widget is gone from view before its
            // replacement comes, while the deletion waits for the event loop. A click on a row may
            // lead back here while that row is still sending its signal.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // `takeAt` hands the item over, and the item does not own its widget, so both have to be
        // disposed of.
        delete item;
    }
}

QVBoxLayout* sectionColumn(QWidget* section)
{
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace reportsview

// ---- VerificationSection ----

reportslook::Glyph VerificationSection::glyphOf(CriterionStatus status)
{
    switch (status) {
    case CriterionStatus::Pass: return reportslook::Glyph::CheckmarkCircleFill;
    case CriterionStatus::Fail: return reportslook::Glyph::XmarkCircleFill;
    case CriterionStatus::Inconclusive: return reportslook::Glyph::QuestionmarkCircleFill;
    case CriterionStatus::Skipped: return reportslook::Glyph::MinusCircleFill;
    case CriterionStatus::Unknown: return reportslook::Glyph::CircleDotted;
    }
    // A value outside the enum looks the same as an unknown one.
    return reportslook::Glyph::CircleDotted;
}

const kit::ThemeColor& VerificationSection::colorOf(CriterionStatus status)
{
    switch (status) {
    case CriterionStatus::Pass: return reportslook::palette::green();
    case CriterionStatus::Fail: return reportslook::palette::red();
    case CriterionStatus::Inconclusive: return reportslook::palette::amber();
    // These two share a colour; their glyphs, a minus and a dotted circle, tell them apart.
    case CriterionStatus::Skipped:
    case CriterionStatus::Unknown: return reportslook::palette::muted();
    }
    return reportslook::palette::muted();
}

VerificationSection::VerificationSection(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
{
    setObjectName(QStringLiteral("inspector.verification"));
    m_column = reportsview::sectionColumn(this);
    // Later evidence comes with the snapshots; the call below shows what is already there.
    connect(&m_inspector, &ProductInspector::snapshotChanged, this, &VerificationSection::sync);
    sync();
}

QString VerificationSection::headerText() const
{
    // There is no header while there is no evidence.
    return m_header ? m_header->text() : QString();
}

reportslook::Glyph VerificationSection::headerGlyph() const
{
    return m_headerGlyph ? m_headerGlyph->glyph() : reportslook::Glyph::CircleDotted;
}

QColor VerificationSection::dotColor() const
{
    return m_shown ? colorOf(m_shown->overallStatus).now() : QColor();
}

std::vector<std::pair<reportslook::ClampedText*, reportslook::ClampedText*>> VerificationSection::criterionTexts() const
{
    // One pair for each criterion, name first; the second is null when the criterion has no note.
    return m_criteria;
}

void VerificationSection::sync()
{
    // `m_content` is tested as well because, on the first run, missing evidence equals the still
    // empty `m_shown`, and the content would not be made.
    const std::optional<Evidence>& evidence = m_inspector.snapshot().evidence;
    // Remade only when the verdict changed: the reads every few seconds mostly bring the same.
    if (m_content && evidence == m_shown)
        return;
    m_shown = evidence;
    reportsview::clearFrom(m_column, 0);
    // These point at widgets that were just removed, and are reset before the early return below
    // so that the accessors do not reach deleted ones.
    m_criteria.clear();
    m_header = nullptr;
    m_headerGlyph = nullptr;
    // Everything hangs from one widget, so the next change clears the section by taking out a
    // single item.
    m_content = new QWidget(this);
    m_column->addWidget(m_content);
    auto* column = reportsview::sectionColumn(m_content);
    // Without evidence the content stays empty: no title and no card.
    if (!evidence)
        return;
    const CriterionStatus overall = evidence->overallStatus;
    m_dot = new kit::StatusDot(colorOf(overall), 5);
    column->addWidget(new kit::PanelTitle(uiText("Verification"), m_dot, m_content));
    column->addSpacing(6);

    auto* card = new kit::PanelCard(m_content);
    auto* body = new QWidget;
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 9, 10, 9);
    header->setSpacing(8);
    m_headerGlyph = new reportslook::GlyphMark(glyphOf(overall), 11, QSize(16, 16), colorOf(overall), body);
    header->addWidget(m_headerGlyph, 0, Qt::AlignVCenter);
    m_header = reportsview::text(ReportRows::verificationTitle(overall), 11.5, QFont::Medium, reportslook::palette::secondary(), 1, body);
    header->addWidget(m_header, 1, Qt::AlignVCenter);
    lines->addLayout(header);

    for (const EvidenceCriterion& criterion : evidence->criteria) {
        // A line goes before each criterion, so the first is parted from the header and nothing
        // follows the last. With no criteria the header stands alone.
        lines->addWidget(new kit::Hairline(reportslook::palette::hairline(), body));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(8);
        // Smaller than the header's glyph but in the same box of 16, so the words line up below
        // the header: both start at 10 + 16 + 8 = 34.
        row->addWidget(new reportslook::GlyphMark(glyphOf(criterion.status), 9, QSize(16, 16), colorOf(criterion.status), body), 0,
                       Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        reportslook::ClampedText* name = reportsview::text(criterion.criterion, 11.5, QFont::Medium, reportslook::palette::secondary(), 2, body);
        words->addWidget(name);
        reportslook::ClampedText* note = nullptr;
        if (!criterion.note.isEmpty()) {
            note = reportsview::text(criterion.note, 9.5, QFont::Normal, reportslook::palette::muted(), 3, body);
            words->addWidget(note);
        }
        row->addLayout(words, 1);
        lines->addLayout(row);
        // Stored even without a note, to keep the pairs in step with the evidence's criteria.
        m_criteria.emplace_back(name, note);
    }
    card->setContent(body);
    column->addWidget(card);
}

// ---- ReportRow ----

ReportRow::ReportRow(const ReportRowFacts& facts, QWidget* parent)
    : QWidget(parent)
    , m_facts(facts)
{
    setObjectName(QStringLiteral("inspector.reportRow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_button = new kit::RowButton(false, 0, this);
    // As narrow as the panel: the subtitle is cut to fit, never the row.
    m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_button->setAccessibleName(facts.title + QStringLiteral(", ") + facts.subtitle);
    m_button->setToolTip(facts.path);
    // Described by what it does: the path beside it is for the eye, not a sentence to hear.
    m_button->setAccessibleDescription(uiText("Open the report"));
    // The glyphs and texts are children of the button and do not handle the mouse themselves, so a
    // press on them reaches the button and the whole row is one target.
    auto* row = new QHBoxLayout(m_button);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(9);
    m_glyph = new reportslook::GlyphMark(facts.questions ? reportslook::Glyph::QuestionmarkBubble : reportslook::Glyph::DocRichtext, 11, QSize(18, 14),
                            reportslook::palette::accent(), m_button);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(reportsview::text(facts.title, 11.5, QFont::Medium, reportslook::palette::secondary(), 1, m_button));
    words->addWidget(reportsview::text(facts.subtitle, 9.5, QFont::Normal, reportslook::palette::muted(), 1, m_button));
    row->addLayout(words, 1);
    row->addSpacing(4);
    row->addWidget(new reportslook::GlyphMark(reportslook::Glyph::ChevronRight, 9, QSize(9, 12), reportslook::palette::muted(), m_button), 0, Qt::AlignVCenter);
    outer->addWidget(m_button);
    // The signal carries all the facts, so the section gets the path and the title to open under
    // without looking the row up again.
    connect(m_button, &QAbstractButton::clicked, this, [this] { emit pressed(m_facts); });
}

// ---- ReportsSection ----

ReportsSection::ReportsSection(const InspectorSectionContext& context, ChatReportPort& port, QWidget* parent,
                               ReportDecisions* decisions, const TimeWords* words)
    : QWidget(parent)
    , m_inspector(context.inspector)
    , m_port(port)
    , m_decisions(decisions ? decisions : new ReportDecisions(this))
    , m_words(words ? *words : TimeWords::shared())
{
    setObjectName(QStringLiteral("inspector.reports"));
    auto* column = reportsview::sectionColumn(this);

    // Holds the dot and the count together, so that `sync` can hide the whole end of the title
    // when neither has anything to say.
    m_trailing = new QWidget;
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(6);
    m_stale = new kit::StatusDot(reportslook::palette::accent(), 5, m_trailing);
    m_stale->setToolTip(uiText("The chat has finished work that no report covers yet."));
    trailing->addWidget(m_stale, 0, Qt::AlignVCenter);
    m_count = new kit::CounterBadge(0, false, m_trailing);
    trailing->addWidget(m_count, 0, Qt::AlignVCenter);
    column->addWidget(new kit::PanelTitle(uiText("Reports"), m_trailing, this));
    column->addSpacing(6);

    auto* card = new kit::PanelCard(this);
    auto* body = new QWidget;
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);

    // This button stays the first item of `m_list` for good. The report rows come after it, which
    // is why both the clearing and `rows` start at index 1.
    m_create = new kit::RowButton(false, 0, body);
    m_create->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_create->setObjectName(QStringLiteral("inspector.createReport"));
    auto* createRow = new QHBoxLayout(m_create);
    createRow->setContentsMargins(10, 9, 10, 9);
    createRow->setSpacing(9);
    // The spinner and the glyph take turns in this space. Its fixed size keeps the words beside it
    // from moving when one replaces the other.
    m_createMark = new QWidget(m_create);
    m_createMark->setFixedSize(18, 18);
    auto* mark = new QHBoxLayout(m_createMark);
    mark->setContentsMargins(0, 0, 0, 0);
    m_spinner = new kit::Spinner(kit::Spinner::kMini, m_createMark);
    mark->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_createGlyph = new reportslook::GlyphMark(reportslook::Glyph::DocBadgePlus, 11, QSize(18, 18), reportslook::palette::accent(), m_createMark);
    mark->addWidget(m_createGlyph, 0, Qt::AlignCenter);
    createRow->addWidget(m_createMark, 0, Qt::AlignTop);
    auto* createWords = new QVBoxLayout;
    createWords->setSpacing(2);
    m_createTitle = reportsview::text(uiText("Create report"), 11.5, QFont::Medium, reportslook::palette::secondary(), 1, m_create);
    createWords->addWidget(m_createTitle);
    createWords->addWidget(reportsview::text(uiText("It will be saved in the project’s artifacts folder and ignored by Git."), 9.5,
                                QFont::Normal, reportslook::palette::muted(), 0, m_create));
    createRow->addLayout(createWords, 1);
    m_list->addWidget(m_create);
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        // Asked for at the click, so the request goes to the chat shown at that moment; without
        // one nothing happens.
        if (const auto chat = m_inspector.shownChat())
            m_port.request(chat->id);
    });
    card->setContent(body);
    column->addWidget(card);

    // No look is needed here: when the route leads to other reports, `sync` sees that the paths
    // differ and looks by itself.
    connect(&m_inspector, &ProductInspector::routedChanged, this, [this] { sync(); });
    // Each read of the inspector is a chance to see changed decisions.
    connect(&m_inspector, &ProductInspector::snapshotChanged, this, [this] {
        // `sync` works with what is known right after the look; an answer that comes later brings
        // its own `sync` through `answered`.
        look();
        sync();
    });
    // Whether a report is being made, and whether the newest work lacks one, comes from the port
    // and can change without a new snapshot.
    connect(&m_port, &ChatReportPort::changed, this, [this] { sync(); });
    connect(m_decisions, &ReportDecisions::answered, this, [this] { sync(); });
    look();
    sync();
}

QString ReportsSection::createText() const
{
    return m_createTitle->text();
}

bool ReportsSection::showsProgress() const
{
    // Asked relative to the parent, so the answer holds even while the section itself is not on
    // screen.
    return m_spinner->isVisibleTo(m_createMark);
}

std::vector<ReportRow*> ReportsSection::rows() const
{
    std::vector<ReportRow*> out;
    // Starts after the create button; the cast passes over the hairlines between the rows.
    for (int i = 1; i < m_list->count(); ++i)
        if (auto* row = qobject_cast<ReportRow*>(m_list->itemAt(i)->widget()))
            out.push_back(row);
    return out;
}

QString ReportsSection::countText() const
{
    return m_count->isVisibleTo(m_trailing) ? m_count->text() : QString();
}

bool ReportsSection::showsStaleDot() const
{
    return m_stale->isVisibleTo(m_trailing);
}

void ReportsSection::look()
{
    // With no chat shown there is nothing to look at, and what was found before is left alone.
    if (const auto chat = m_inspector.shownChat())
        m_decisions->look(ReportRows::newestFirst(*chat));
}

void ReportsSection::sync()
{
    const auto chat = m_inspector.shownChat();
    const bool generating = chat && m_port.generating(chat->id);
    m_spinner->setVisible(generating);
    m_createGlyph->setVisible(!generating);
    m_createTitle->setText(generating ? uiText("Preparing…") : uiText("Create report"));
    // The title changes while a report is being made, and the button's spoken name has to follow
    // it.
    m_create->setAccessibleName(m_createTitle->text());
    // An archived chat still lists its reports but cannot ask for a new one, and a second request
    // has to wait until the first is done.
    m_create->setEnabled(chat && !generating && !chat->archived);
    m_stale->setVisible(chat && m_port.stale(chat->id));

    // Stays empty without a chat, which hides the count and takes the old rows out below.
    std::vector<ReportRowFacts> facts;
    if (chat)
        facts = ReportRows::rows(*chat, *m_decisions, m_words);
    m_count->setCount(qint64(facts.size()));
    m_count->setVisible(!facts.empty());
    // The dot's state is read relative to this holder, so it is right even while the holder itself
    // is hidden. It has to be set before this line.
    m_trailing->setVisible(showsStaleDot() || !facts.empty());
    // All above runs on each call, as the button and the dot can change while the rows stay the
    // same. Only the rows are worth sparing: remaking them would replace the one under the
    // pointer.
    if (m_built && facts == m_shownRows)
        return;
    // Compared with the old rows, so this has to come before they are overwritten. The sizes are
    // checked first because `equal` reads as many old rows as there are new ones. Going from [b,
    // a] to [c, b, a] counts as a change; a row that only got a new title does not.
    const bool pathsChanged = !m_built || facts.size() != m_shownRows.size()
                              || !std::equal(facts.begin(), facts.end(), m_shownRows.begin(),
                                             [](const auto& a, const auto& b) { return a.path == b.path; });
    // Stored before the look at the end: should an answer come during it, the `sync` it causes
    // finds the same paths and does not look again. Otherwise look and answer could go round in a
    // circle.
    m_built = true;
    m_shownRows = facts;
    reportsview::clearFrom(m_list, 1);
    for (const ReportRowFacts& row : facts) {
        // Placed before each row, so it also parts the first report from the create button.
        m_list->addWidget(new kit::Hairline(reportslook::palette::hairline(), m_list->parentWidget()));
        auto* widget = new ReportRow(row, m_list->parentWidget());
        connect(widget, &ReportRow::pressed, this, [this](const ReportRowFacts& pressed) {
            // The product is the one routed at the click; when there is none, the click does
            // nothing.
            if (const auto product = m_inspector.routedProduct())
                m_port.open(product->id, pressed.path, pressed.openTitle);
        });
        m_list->addWidget(widget);
    }
    // A report that just arrived gets its decisions looked at at once.
    if (pathsChanged)
        look();
}

// ---- InstructionsSection ----

InstructionsSection::InstructionsSection(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
{
    setObjectName(QStringLiteral("inspector.instructions"));
    auto* column = reportsview::sectionColumn(this);
    column->addWidget(new kit::PanelTitle(uiText("Instructions"), nullptr, this));
    column->addSpacing(6);
    auto* card = new kit::PanelCard(this);
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(8);
    card->setContent(body);
    column->addWidget(card);
    // Both texts belong to the routed product, so this section follows the route and not the
    // snapshots.
    connect(&m_inspector, &ProductInspector::routedChanged, this, &InstructionsSection::sync);
    sync();
}

bool InstructionsSection::showsHairline() const
{
    // The pointer is set only when both texts are there, as `sync` clears it on each rebuild.
    return m_hairline != nullptr;
}

void InstructionsSection::sync()
{
    // Without a product both texts are empty, and the card is left with nothing in it.
    const auto product = m_inspector.routedProduct();
    const QString summary = product ? product->summary : QString();
    const QString brief = product ? product->brief : QString();
    // `m_built` lets the first run through even when both texts are empty and so equal to the
    // initial ones.
    if (m_built && summary == m_shownSummary && brief == m_shownBrief)
        return;
    m_built = true;
    m_shownSummary = summary;
    m_shownBrief = brief;
    reportsview::clearFrom(m_column, 0);
    // Reset before the new widgets are chosen, since a text that is empty this time gets none and
    // its old widget is on its way out.
    m_summary = nullptr;
    m_brief = nullptr;
    m_hairline = nullptr;
    QWidget* body = m_column->parentWidget();
    // Shown as the user wrote them, whole: they wrap and are never cut.
    if (!summary.isEmpty()) {
        m_summary = reportsview::text(summary, 11.5, QFont::Medium, reportslook::palette::secondary(), 0, body);
        m_column->addWidget(m_summary);
    }
    // The line only parts two texts; a summary or a brief alone goes without it.
    if (!summary.isEmpty() && !brief.isEmpty()) {
        m_hairline = new kit::Hairline(reportslook::palette::hairline(), body);
        m_column->addWidget(m_hairline);
    }
    if (!brief.isEmpty()) {
        m_brief = reportsview::text(brief, 11, QFont::Normal, reportslook::palette::tertiary(), 0, body, 3);
        m_column->addWidget(m_brief);
    }
}

namespace inspectorsections {

QWidget* verification(const InspectorSectionContext& context, QWidget* parent)
{
    return new VerificationSection(context, parent);
}

QWidget* reports(const InspectorSectionContext& context, QWidget* parent)
{
    // Without the chats there is no report to ask for or open: no section.
    ChatReportPort* port = context.neighbours.chatReports();
    // The caller has to expect null from this function; the other two always make their section.
    if (!port)
        return nullptr;
    return new ReportsSection(context, *port, parent);
}

QWidget* instructions(const InspectorSectionContext& context, QWidget* parent)
{
    return new InstructionsSection(context, parent);
}

} // namespace inspectorsections

} // namespace orvane
