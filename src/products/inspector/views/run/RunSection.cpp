/*
 * Draws the pipeline run that the follower keeps: a status card with its steps, and a sheet that
 * lists its events. A signal from the follower goes to refresh(), which compares the run with the
 * last shown snapshot and calls rebuild() on a difference; rebuild() empties the card and makes
 * its widgets again from m_shown. Theme, motion and library changes go straight to rebuild(),
 * because the snapshot does not cover them. The event sheet shares the snapshot by pointer, so an
 * open sheet goes on listing the run it was opened with while the card moves on.
 */
#include "products/inspector/views/run/RunSection.h"

#include "core/ChatModel.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/ElidedLabel.h"
#include "kit/LazyColumn.h"
#include "kit/Motion.h"
#include "kit/RunGlyphs.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/run/ChatRunFollower.h"
#include "products/inspector/run/RunWords.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

using runwords::Tone;

namespace runpalette {
const kit::ThemeColor& green()
{
    // Like the other colours here, built on the first call and then shared for the rest of the
    // program, so the returned reference stays valid.
    static const auto c = kit::ThemeColor::adaptive(0x4B7510, 0xB4E76D);
    return c;
}
const kit::ThemeColor& deepGreen()
{
    static const auto c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& red()
{
    static const auto c = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return c;
}
const kit::ThemeColor& amber()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& grey()
{
    static const auto c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const kit::ThemeColor& faintGrey()
{
    // The same two values as grey() with 0.35 added; a change to grey() has to be made here too if
    // they are to stay the same grey.
    static const auto c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83, 0.35);
    return c;
}
const kit::ThemeColor& dimGrey()
{
    static const auto c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
const kit::ThemeColor& secondary()
{
    static const auto c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
const kit::ThemeColor& ink()
{
    static const auto c = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
    return c;
}
const kit::ThemeColor& rule()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}
const kit::ThemeColor& surface()
{
    static const auto c = kit::ThemeColor::adaptive(0xFFFFFF, 0x242426);
    return c;
}
const kit::ThemeColor& of(Tone tone)
{
    // There is no default case, so a compiler that checks enum switches can point out a new Tone.
    // The return below the switch covers a value outside the listed ones.
    switch (tone) {
    case Tone::Green: return green();
    case Tone::DeepGreen: return deepGreen();
    case Tone::Red: return red();
    case Tone::Amber: return amber();
    case Tone::Grey: return grey();
    case Tone::DimGrey: return dimGrey();
    case Tone::FaintGrey: return faintGrey();
    }
    return grey();
}
} // namespace runpalette

// The label belongs to `parent`. Word wrap is off until the caller turns it on, so a long text
// otherwise asks for its full width on one line.
QLabel* runLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Notes and names come from the engine and the user: shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    kit::ThemeInk::apply(l, {{QPalette::WindowText, color}});
    return l;
}

// The pipeline's name as a plain button of small grey text.
class NameButton final : public QAbstractButton {
public:
    explicit NameButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFont(kit::fonts::themeFont(9.5, QFont::Normal));
        setCursor(Qt::PointingHandCursor);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Follows the text: a name 60 pixels wide asks for 64.
        return {fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height() + 2};
    }
    // The minimum equals the full hint, so a layout does not choose to squeeze the name; the
    // eliding in paintEvent() matters only when the button is made narrower all the same.
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Looked up on each paint instead of being stored, so a scheme change shows with the next
        // paint.
        QColor color = runpalette::grey().now();
        if (underMouse())
            color = runpalette::ink().now();
        p.setPen(color);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// A filled dot of one colour.
class RunDot final : public QWidget {
public:
    RunDot(const kit::ThemeColor& color, int size, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(size, size);
        // The dot is decoration: pointer events pass through it to the widget below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color.now());
        p.drawEllipse(QRectF(rect()));
    }

private:
    kit::ThemeColor m_color;
};

// The event log's time column fits the widest clock time of the locale ("10:58:58 PM" takes
// more than 64 pixels), so no row's time is cut.
int clockWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    // 64 is the floor. If the two sample times measure 60 and 70 pixels, the result is 70 + 2 =
    // 72; if both measure 50, it stays 64. The samples are twelve hours apart so that a
    // twelve-hour locale is measured with both its morning and its afternoon mark.
    int widest = 64;
    for (const QTime& at : {QTime(10, 58, 58), QTime(22, 58, 58)}) {
        RunEvent sample;
        sample.ms = double(QDateTime(QDate(2001, 1, 1), at).toMSecsSinceEpoch());
        widest = std::max(widest, metrics.horizontalAdvance(runwords::clockText(sample)) + 2);
    }
    return widest;
}

// Builds the row of one node: a line with name, round and state, then the optional note and "Send
// again" button below it. `several` says that the step holds more than one node; it adds the
// node's own dot and indents what stands under the name. An empty `sendAgain` means no button.
QWidget* nodeRow(const PipelineNode& node, const ChatRun& run, const PipelineRegistry* registry, bool several,
                 pipelinelayout::Titles titles, const std::function<void()>& sendAgain, QWidget* parent)
{
    const RunNodeStatus status = run.graph.nodeStatus(node.id);
    const QString title = pipelinelayout::stepTitle(node, run.document ? &*run.document : nullptr, registry, titles);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("runNodeRow"));
    row->setProperty("nodeID", node.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // A node alone in its step needs no dot, because the step's glyph stands right beside it. With
    // several nodes the glyph shows one state for them all, so each gets its own mark.
    if (several) {
        auto* dot = new RunDot(runpalette::of(runwords::nodeTone(status.state)), 5, row);
        line->addWidget(dot, 0, Qt::AlignVCenter);
    }
    const bool dim = status.state == RunNodeState::Queued || status.state == RunNodeState::Skipped;
    auto* name = new kit::ElidedLabel(title, Qt::ElideRight, row);
    name->setFullTextTip(kit::ElidedLabel::FullTextTip::Always);
    // The name's own width is ignored, so a long title is elided instead of widening the row. The
    // stretch of 1 gives it what the round and state labels leave over, and the minimum keeps at
    // least 20 pixels.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setMinimumWidth(20);
    name->setFont(kit::fonts::themeFont(11.5, QFont::Medium));
    kit::ThemeInk::apply(name, {{QPalette::WindowText, (dim ? runpalette::dimGrey() : runpalette::ink())}});
    name->setObjectName(QStringLiteral("runNodeTitle"));
    line->addWidget(name, 1);
    if (const QString round = runwords::roundText(status); !round.isEmpty()) {
        auto* r = runLabel(round, 9.5, QFont::Normal, runpalette::grey(), row);
        r->setObjectName(QStringLiteral("runNodeRound"));
        line->addWidget(r);
    }
    // A queued node gets no state word, only the dimmed name; the accessible name set at the end
    // still tells its state.
    if (status.state != RunNodeState::Queued) {
        auto* state = runLabel(runwords::nodeLabel(status.state), 9.5, QFont::Normal,
                               runpalette::of(runwords::nodeTone(status.state)), row);
        state->setObjectName(QStringLiteral("runNodeState"));
        line->addWidget(state);
    }
    column->addLayout(line);
    if (const QString detail = runwords::detailText(status); !detail.isEmpty()) {
        auto* d = runLabel(detail, 10.5, QFont::Normal, runpalette::grey(), row);
        d->setObjectName(QStringLiteral("runNodeDetail"));
        d->setWordWrap(true);
        // 11 is the 5 pixel dot plus the 6 pixel spacing, which puts the note exactly under the
        // name. The button line below uses the same indent, so all three values change together.
        d->setContentsMargins(several ? 11 : 0, 0, 0, 0);
        // Whole: the note says why the step waits and how to go on.
        column->addWidget(d);
    }
    if (sendAgain) {
        auto* again = new kit::OrvaneButton(uiText("Send again"), kit::ButtonRole::Secondary, row);
        again->setObjectName(QStringLiteral("runNodeSendAgain"));
        again->setSymbol(kit::Symbol::ArrowClockwise);
        // The function is captured by value because the parameter may refer to a temporary of the
        // caller, which is gone long before a click. With `row` as the context object, the
        // connection ends when the row is deleted.
        QObject::connect(again, &QAbstractButton::clicked, row, [sendAgain] { sendAgain(); });
        auto* line = new QHBoxLayout;
        line->setContentsMargins(several ? 11 : 0, 2, 0, 0);
        line->addWidget(again);
        line->addStretch(1);
        column->addLayout(line);
    }
    row->setAccessibleName(title + QStringLiteral(", ") + runwords::nodeLabel(status.state));
    return row;
}

} // namespace

// Each step becomes one row of two columns: a gutter with the glyph and the rail, and a column of
// node rows. A run without steps gives an empty widget.
QWidget* makeRunGraphView(const ChatRun& run, const PipelineRegistry* registry, bool live, QWidget* parent,
                          pipelinelayout::Titles titles, const std::function<void()>& sendAgain)
{
    // Offered once, on the first step that waits.
    bool offered = !sendAgain;
    auto* graph = new QWidget(parent);
    graph->setObjectName(QStringLiteral("runGraph"));
    auto* rows = new QVBoxLayout(graph);
    rows->setContentsMargins(0, 0, 0, 0);
    // No spacing here: the gap between steps is the bottom margin of 10 in the node column. It
    // lies inside the step's row, so the rail, stretched over the row's height, runs through the
    // gap as well.
    rows->setSpacing(0);
    const std::vector<runwords::Step> steps = runwords::steps(run);
    for (size_t i = 0; i < steps.size(); ++i) {
        const runwords::Step& step = steps[i];
        const bool last = i + 1 == steps.size();
        auto* stepRow = new QWidget(graph);
        stepRow->setObjectName(QStringLiteral("runStep"));
        auto* h = new QHBoxLayout(stepRow);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(9);
        auto* gutter = new QVBoxLayout;
        gutter->setContentsMargins(0, 2, 0, 0);
        gutter->setSpacing(0);
        auto* glyph = new kit::RunGlyph(step.state, 13, live, stepRow);
        glyph->setObjectName(QStringLiteral("runStepGlyph"));
        gutter->addWidget(glyph, 0, Qt::AlignHCenter);
        if (!last) {
            // Whether the rail flows is settled when it is made, from the motion setting of that
            // moment. That is why RunSection rebuilds when the setting changes.
            auto* rail = new kit::RailSegment(runwords::railFinished(step.state),
                                              runwords::railFlows(step.state, live, run) && kit::Motion::shared().enabled(),
                                              stepRow);
            rail->setObjectName(QStringLiteral("runStepRail"));
            gutter->addWidget(rail, 1);
        }
        else
            gutter->addStretch(1);
        h->addLayout(gutter);
        auto* nodes = new QVBoxLayout;
        nodes->setContentsMargins(0, 0, 0, last ? 0 : 10);
        nodes->setSpacing(4);
        for (const PipelineNode* node : step.nodes) {
            // With `sendAgain` given and nodes that are Queued, Waiting and Waiting, the second
            // gets the button and sets `offered`, so the third gets an empty function. Without
            // `sendAgain`, `offered` starts out true and no node gets one.
            const bool offers = !offered && run.graph.nodeStatus(node->id).state == RunNodeState::Waiting;
            offered = offered || offers;
            nodes->addWidget(nodeRow(*node, run, registry, step.nodes.size() > 1, titles,
                                     offers ? sendAgain : std::function<void()>(), stepRow));
        }
        h->addLayout(nodes, 1);
        rows->addWidget(stepRow);
    }
    return graph;
}

RunSection::RunSection(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_follower(context.inspector.runFollower())
{
    setObjectName(QStringLiteral("inspectorRunSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* trailing = new QWidget(this);
    auto* trail = new QHBoxLayout(trailing);
    trail->setContentsMargins(0, 0, 0, 0);
    trail->setSpacing(4);
    // Asked once, at construction. m_pipelineButton ends up pointing at either the button or the
    // label, and m_pipelineName is set only for the label. pipelineName() and rebuild() rely on
    // that: a null m_pipelineName is what makes their cast to QAbstractButton valid.
    if (m_context.neighbours.canOpenPipeline()) {
        auto* button = new NameButton(trailing);
        button->setObjectName(QStringLiteral("runPipelineButton"));
        button->setToolTip(uiText("Open this pipeline"));
        connect(button, &QAbstractButton::clicked, this, [this] {
            // Takes the pipeline's id from the follower's current run and not from the button's
            // text, which may be a display name. Without a follower, a run or a pipeline the click
            // does nothing.
            if (const auto current = m_follower ? m_follower->run() : std::nullopt; current && current->graph.pipeline)
                m_context.neighbours.openPipeline(*current->graph.pipeline);
        });
        m_pipelineButton = button;
    } else {
        m_pipelineName = runLabel(QString(), 9.5, QFont::Normal, runpalette::grey(), trailing);
        m_pipelineName->setObjectName(QStringLiteral("runPipelineName"));
        m_pipelineButton = m_pipelineName;
    }
    trail->addWidget(m_pipelineButton);
    m_chevron = new kit::IconButton(kit::Symbol::ChevronDown, 20, 9, runpalette::secondary(), trailing);
    m_chevron->setObjectName(QStringLiteral("runStepsToggle"));
    connect(m_chevron, &QAbstractButton::clicked, this, &RunSection::toggleSteps);
    trail->addWidget(m_chevron);
    column->addWidget(new kit::PanelTitle(uiText("Run"), trailing, this));

    auto* card = new kit::PanelCard(this);
    m_card = new QWidget(card);
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(12, 12, 12, 12);
    m_cardLayout->setSpacing(10);
    card->setContent(m_card);
    column->addWidget(card);

    m_startedTimer.setInterval(30'000);
    connect(&m_startedTimer, &QTimer::timeout, this, &RunSection::refreshStarted);
    if (m_follower)
        connect(m_follower, &ChatRunFollower::runChanged, this, &RunSection::refresh);
    // Goes to rebuild() because refresh() would find the run unchanged and return early.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &RunSection::rebuild);
    connect(&kit::Motion::shared(), &kit::Motion::enabledChanged, this, &RunSection::rebuild);
    // The pipeline's name comes from the library.
    context.inspector.model().whenChanged(ChatModel::Change::PipelineLibrary, this, [this] { rebuild(); });
    // Comes before refresh(): it sets the chevron's glyph and tooltip and, with m_shown still
    // null, hides the pipeline's name. refresh() may return at once when there is no run and would
    // leave both undone.
    setExpanded(true);
    refresh();
}

QString RunSection::pipelineName() const
{
    // Asks about visibility within the section, so the answer is the same while the section itself
    // is off screen. rebuild() hides the widget when there is no run or the run names no pipeline.
    if (!m_pipelineButton->isVisibleTo(this))
        return {};
    return m_pipelineName ? m_pipelineName->text() : static_cast<QAbstractButton*>(m_pipelineButton)->text();
}

void RunSection::refreshStarted()
{
    // Replaces only the label's text, so the clock does not rebuild the steps every 30 seconds.
    // m_started is null while the section is folded or the run has no start time.
    if (m_started && m_shown)
        m_started->setText(runwords::startedText(m_shown->graph,
                                                 runwords::isMoving(m_shown->graph.overall) && !m_shownHalted,
                                                 m_context.inspector.model().now()));
}

void RunSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Out of sight the age is not kept up; back in sight it is told anew at once.
    if (m_started) {
        refreshStarted();
        m_startedTimer.start();
    }
}

void RunSection::hideEvent(QHideEvent* event)
{
    m_startedTimer.stop();
    QWidget::hideEvent(event);
}

void RunSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_chevron->setGlyph(expanded ? kit::Symbol::ChevronDown : kit::Symbol::ChevronRight);
    m_chevron->setToolTip(expanded ? uiText("Hide the steps") : uiText("Show the steps"));
    // rebuild() reads m_expanded, so the flag has to be set before this call.
    rebuild();
}

void RunSection::toggleSteps()
{
    // The flip happens inside the callback and reads m_expanded when it runs, not when the chevron
    // is clicked.
    kit::animateHeight(this, stepsMotion(), [this] { setExpanded(!m_expanded); });
}

kit::Animation RunSection::stepsMotion()
{
    return kit::Animation::standard();
}

void RunSection::refresh()
{
    auto run = m_follower ? m_follower->run() : std::nullopt;
    // `run` can hold a value only when there is a follower, so the check of `run` also guards the
    // use of m_follower.
    const bool halted = run && runwords::isHalted(*run, m_follower->chatWorks());
    // Only the presence of a registry is tracked. Step titles are worked out with it, so its
    // arrival has to cause a rebuild even when the run is the same.
    const bool registry = m_follower && m_follower->registry().has_value();
    const std::optional<QUuid> sendAgain = run && m_follower ? m_follower->messageToSendAgain() : std::nullopt;
    // True when there is no run before and now, or when both runs exist and are equal by value. A
    // run that appears, vanishes or differs in content makes it false.
    const bool same = run.has_value() == bool(m_shown) && (!run || *run == *m_shown);
    if (same && halted == m_shownHalted && registry == m_shownRegistry && sendAgain == m_shownSendAgain)
        return;
    // `*run` is moved from here, so whatever depends on its content, such as `halted`, is worked
    // out above. A new object is made instead of changing the old one, which an open event log may
    // still hold.
    m_shown = run ? std::make_shared<const ChatRun>(std::move(*run)) : nullptr;
    m_shownHalted = halted;
    m_shownSendAgain = sendAgain;
    m_shownRegistry = registry;
    rebuild();
}

void RunSection::rebuild()
{
    // A layout item does not own its widget: deleting the item alone would leave the old widget as
    // a visible child of m_card.
    while (QLayoutItem* item = m_cardLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
    // The label went with the footer deleted above. Without this reset, the clock or showEvent()
    // would write to a deleted widget.
    m_started = nullptr;
    m_startedTimer.stop();
    if (!m_shown) {
        m_pipelineButton->setVisible(false);
        return;
    }
    const ChatRun& run = *m_shown;
    const bool halted = m_shownHalted;
    // Points into the follower's own registry and is used only during this call. The event sheet,
    // which lives longer, makes a copy.
    const PipelineRegistry* registry = m_follower && m_follower->registry() ? &*m_follower->registry() : nullptr;

    const auto& pipeline = run.graph.pipeline;
    m_pipelineButton->setVisible(pipeline.has_value());
    if (pipeline) {
        // The id is the fallback: a pipeline that is not in the library is shown by its id, one
        // that is there by its display name.
        QString name = *pipeline;
        for (const PipelineSummary& row : m_context.inspector.model().pipelineLibrary())
            if (row.id == *pipeline)
                name = pipelinelayout::displayName(row, pipelinelayout::ukrainian());
        if (m_pipelineName)
            m_pipelineName->setText(name);
        else
            static_cast<QAbstractButton*>(m_pipelineButton)->setText(name);
        m_pipelineButton->updateGeometry();
    }

    // The status block: a dot and the state, and the reason below it.
    auto* status = new QWidget(m_card);
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(3);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    line->addWidget(new RunDot(runpalette::of(runwords::statusTone(run.graph.overall, halted)), 7, status),
                    0, Qt::AlignVCenter);
    auto* headline = runLabel(runwords::statusText(run, halted), 13, QFont::Medium, runpalette::ink(), status);
    headline->setObjectName(QStringLiteral("runStatus"));
    line->addWidget(headline, 1);
    statusColumn->addLayout(line);
    if (const QString detail = runwords::statusDetail(run, halted); !detail.isEmpty()) {
        auto* d = runLabel(detail, 11, QFont::Normal, runpalette::secondary(), status);
        d->setObjectName(QStringLiteral("runStatusDetail"));
        d->setWordWrap(true);
        // 14 is the 7 pixel dot plus the 7 pixel spacing, so the reason starts under the headline.
        d->setContentsMargins(14, 0, 0, 0);
        // Room for three lines: with a line spacing of 14 pixels the limit is 14 * 3 + 2 = 44.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 3 + 2);
        statusColumn->addWidget(d);
    }
    m_cardLayout->addWidget(status);

    // Folded, the card ends with the status block. m_started stays null, so the clock does not run
    // either.
    if (!m_expanded)
        return;
    m_cardLayout->addWidget(new kit::Hairline(runpalette::rule(), m_card));
    if (run.document) {
        std::function<void()> sendAgain;
        if (m_shownSendAgain)
            sendAgain = [follower = QPointer<ChatRunFollower>(m_follower)] {
                if (follower)
                    follower->sendAgain();
            };
        m_cardLayout->addWidget(
            makeRunGraphView(run, registry, runwords::graphLive(run, halted), m_card, shownTitles(), sendAgain));
    } else {
        // The events were read but not the pipeline they run: the steps cannot be laid out.
        auto* missing = runLabel(uiText("The steps of this run cannot be shown: its pipeline file is missing or "
                                        "damaged."),
                                 11, QFont::Normal, runpalette::secondary(), m_card);
        missing->setObjectName(QStringLiteral("runStepsMissing"));
        missing->setWordWrap(true);
        m_cardLayout->addWidget(missing);
    }
    m_cardLayout->addWidget(new kit::Hairline(runpalette::rule(), m_card));

    auto* footer = new QWidget(m_card);
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(0, 0, 0, 0);
    footerLine->setSpacing(6);
    if (run.graph.startedAt) {
        m_started = runLabel(runwords::startedText(run.graph, runwords::isMoving(run.graph.overall) && !halted,
                                                   m_context.inspector.model().now()),
                             9.5, QFont::Normal, runpalette::grey(), footer);
        m_started->setObjectName(QStringLiteral("runStarted"));
        footerLine->addWidget(m_started);
        // A label made while the section is hidden gets its clock from showEvent() later.
        if (isVisible())
            m_startedTimer.start();
    }
    footerLine->addStretch(1);
    auto* log = new kit::OrvaneButton(uiText("Event log"), kit::ButtonRole::Quiet, footer);
    log->setObjectName(QStringLiteral("runEventLogButton"));
    connect(log, &QAbstractButton::clicked, this, &RunSection::showEventLog);
    footerLine->addWidget(log);
    m_cardLayout->addWidget(footer);
}

void RunSection::showEventLog()
{
    // One sheet at a time. m_log is a QPointer and turns null once the closed sheet is deleted,
    // after which a new one can be opened.
    if (!m_shown || m_log)
        return;
    const PipelineRegistry* registry = m_follower && m_follower->registry() ? &*m_follower->registry() : nullptr;
    m_log = new RunEventLogSheet(m_shown, registry, window(), shownTitles());
    m_log->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the section goes on following the run behind the sheet.
    m_log->open();
}

pipelinelayout::Titles RunSection::shownTitles() const
{
    return pipelinelayout::titlesOf(m_shown ? m_shown->graph.pipeline : std::nullopt,
                                    m_context.inspector.model().pipelineLibrary());
}

// `run` must not be null; showEventLog() checks that. The registry is copied because rows are made
// later, while scrolling, when the caller's pointer may no longer be good.
RunEventLogSheet::RunEventLogSheet(std::shared_ptr<const ChatRun> run, const PipelineRegistry* registry, QWidget* parent,
                                   pipelinelayout::Titles stepTitles)
    : QDialog(parent)
    , m_run(std::move(run))
    , m_registry(registry ? std::optional<PipelineRegistry>(*registry) : std::nullopt)
    , m_titles(stepTitles)
{
    setObjectName(QStringLiteral("runEventLog"));
    setWindowTitle(uiText("Event log"));
    setFixedSize(560, 460);
    setAutoFillBackground(true);
    kit::ThemeInk::apply(this, {{QPalette::Window, runpalette::surface()}});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(runLabel(uiText("Event log"), 14, QFont::DemiBold, runpalette::ink(), header));
    titles->addWidget(runLabel(uiText("What the engine wrote down for this run, in order."), 11, QFont::Normal,
                               runpalette::dimGrey(), header));
    headerLine->addLayout(titles);
    headerLine->addStretch(1);
    auto* done = new kit::OrvaneButton(uiText("Done"), kit::ButtonRole::Secondary, header);
    done->setObjectName(QStringLiteral("runEventLogDone"));
    // reject() also deletes the dialog when WA_DeleteOnClose is set, as showEventLog() does.
    connect(done, &QAbstractButton::clicked, this, &QDialog::reject);
    headerLine->addWidget(done);
    column->addWidget(header);
    column->addWidget(new kit::Hairline(runpalette::rule(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("runEventScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width left for the rows, and with it the wrapping of the notes, does
    // not depend on how many rows there are.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("runEventRows"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(16, 6, 16, 6);
    rows->setSpacing(0);
    m_rows = new kit::LazyColumn([this](qsizetype index, QWidget* rowParent) { return eventRow(index, rowParent); },
                                 runpalette::rule(), content);
    rows->addWidget(m_rows);
    rows->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    // Rows are keyed by their place in the list: no event is merged, sorted or left out.
    QStringList keys;
    keys.reserve(qsizetype(m_run->graph.events.size()));
    // Three events give the keys "0", "1" and "2", so two events with equal content still count as
    // two rows.
    for (size_t i = 0; i < m_run->graph.events.size(); ++i)
        keys.append(QString::number(i));
    m_rows->setKeys(keys);
}

int RunEventLogSheet::rowCount() const
{
    return int(m_rows->madeRows().size());
}

namespace runviews {

// Makes a label's text selectable with the mouse once the pointer first comes over it. A
// selectable label lays its text out through a text document, several times the cost of a
// plain one: a sheet of many notes pays that only for the notes pointed at.
class SelectOnReach final : public QObject {
public:
    explicit SelectOnReach(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
        label->installEventFilter(this);
        label->setCursor(Qt::IBeamCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press counts too, in case it arrives without an Enter before it. The event is not
        // swallowed, so that same press reaches the label after it has become selectable.
        if (watched == m_label && (event->type() == QEvent::Enter || event->type() == QEvent::MouseButtonPress)) {
            m_label->removeEventFilter(this);
            m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Deleted later because this object's own eventFilter() is still running.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_label;
};

void selectableOnReach(QLabel* label)
{
    // The new object is a child of the label and goes with it, or earlier, once it has done its
    // work.
    new SelectOnReach(label);
}

} // namespace runviews

QWidget* RunEventLogSheet::eventRow(qsizetype index, QWidget* parent) const
{
    QFont mono = kit::fonts::themeFont(10.5, QFont::Normal);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    const PipelineRegistry* registry = m_registry ? &*m_registry : nullptr;
    // The index is not checked here. It stays in range because the constructor sets exactly one
    // key per event and the snapshot is const.
    const RunEvent& event = m_run->graph.events[size_t(index)];
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("runEventRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(10);
    auto* time = runLabel(runwords::clockText(event), 10.5, QFont::Normal, runpalette::grey(), row);
    time->setObjectName(QStringLiteral("runEventTime"));
    time->setFont(mono);
    // Measured with the same font that was just set; the width of another font could cut the time.
    time->setFixedWidth(clockWidth(mono));
    h->addWidget(time, 0, Qt::AlignTop);
    auto* step = runLabel(runwords::stepName(event, m_run->document, registry, m_titles), 11.5, QFont::Medium, runpalette::ink(), row);
    step->setObjectName(QStringLiteral("runEventStep"));
    // Each row has a layout of its own, so the columns line up across rows only because time and
    // step have fixed widths.
    step->setFixedWidth(150);
    h->addWidget(step, 0, Qt::AlignTop);
    auto* what = new QVBoxLayout;
    what->setSpacing(2);
    auto* state = runLabel(runwords::stateWithRound(event), 10.5, QFont::Normal, runpalette::secondary(), row);
    state->setObjectName(QStringLiteral("runEventState"));
    state->setFont(mono);
    what->addWidget(state);
    // A missing note and an empty one are treated alike: no label, and so no blank line under the
    // state.
    if (event.note && !event.note->isEmpty()) {
        // The note exactly as the engine wrote it.
        auto* note = runLabel(*event.note, 11, QFont::Normal, runpalette::dimGrey(), row);
        note->setObjectName(QStringLiteral("runEventNote"));
        note->setWordWrap(true);
        runviews::selectableOnReach(note);
        what->addWidget(note);
    }
    h->addLayout(what, 1);
    return row;
}

namespace inspectorsections {

QWidget* pipelineRun(const InspectorSectionContext& context, QWidget* parent)
{
    // Without a follower there is no section at all, so the caller has to expect null.
    if (!context.inspector.runFollower())
        return nullptr;
    return new RunSection(context, parent);
}

} // namespace inspectorsections

} // namespace orvane
