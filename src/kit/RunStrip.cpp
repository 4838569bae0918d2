/*
 * Shows a run as a row of small capsules, a step title and a text button. setRun stores its inputs
 * and hands over to rebuild, which deletes the old capsules and makes new ones from the stored
 * run; a change of the motion setting takes the same path. A capsule gets its state and its
 * breathing once, at construction, so a change in either means new capsules. The query methods
 * keep no list of their own: they read the capsules back from the children of the segment
 * container.
 */
#include "kit/RunStrip.h"

#include "kit/ElidedLabel.h"
#include "kit/Motion.h"
#include "kit/RunGlyphs.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/run/RunStates.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace orvane::kit {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// state added later without a colour. The return after it serves a value outside the listed ones.
const ThemeColor& segmentFill(RunNodeState state)
{
    using S = RunNodeState;
    // Static because the function returns a reference: the colour has to outlive the call.
    static const ThemeColor doneFill = ThemeColor::perAppearance(0x1F6B41, 0.75, 0x69C58C, 0.75);
    switch (state) {
    case S::Queued: return runcolors::faint();
    case S::Running:
    case S::Delivered: return runcolors::green();
    case S::Done:
    case S::Verified: return doneFill;
    case S::Failed: return runcolors::red();
    case S::Retrying:
    case S::Waiting:
    case S::Parked: return runcolors::amber();
    case S::Skipped:
    case S::Cancelled: return runcolors::grey();
    case S::Unavailable: return runcolors::dimGrey();
    }
    return runcolors::grey();
}

// One column's bar: a capsule in the column's state colour.
class StripSegment final : public QWidget {
public:
    StripSegment(RunNodeState state, bool breathes, QWidget* parent)
        : QWidget(parent)
        , m_state(state)
        , m_breathing(new Breathing(this))
    {
        setObjectName(QStringLiteral("runStripSegment"));
        setFixedSize(RunStrip::kSegmentWidth, RunStrip::kSegmentHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_breathing->setActive(breathes);
    }
    [[nodiscard]] RunNodeState state() const { return m_state; }
    [[nodiscard]] Breathing& breathing() const { return *m_breathing; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The opacity is read afresh in each paint; the swing repaints this widget on every step,
        // so nothing here keeps time.
        p.setOpacity(m_breathing->opacity());
        p.setPen(Qt::NoPen);
        p.setBrush(segmentFill(m_state).now());
        const QRectF box(rect());
        // Half the height as radius makes the ends half circles: 1.5 px for a bar 3 px high.
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    RunNodeState m_state;
    Breathing* m_breathing;
};

// A plain text button in green, underlined under the pointer or with the keyboard's focus.
class ShowRunButton final : public QAbstractButton {
public:
    explicit ShowRunButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFont(fonts::themeFont(10.5, QFont::Normal));
        setCursor(Qt::PointingHandCursor);
        // A click does not take the focus, so the button stays without a focus underline after the
        // mouse has used it.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads
        // underMouse() and would otherwise show an old underline.
        setAttribute(Qt::WA_Hover);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height() + 2};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        // The underline goes on a copy of the font. Calling setFont on the widget from here would
        // change its state in the middle of a paint.
        f.setUnderline(underMouse() || m_keyboardFocus);
        p.setFont(f);
        p.setPen(runcolors::green().now());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    void focusInEvent(QFocusEvent* event) override
    {
        // Only Tab and Shift+Tab count as the keyboard's focus; focus set by code with the default
        // reason draws no underline. The base handler then asks for the repaint.
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        m_keyboardFocus = false;
        QAbstractButton::focusOutEvent(event);
    }

private:
    bool m_keyboardFocus = false;
};

} // namespace

RunStrip::RunStrip(QWidget* parent)
    : QWidget(parent)
    , m_segments(new QWidget(this))
    , m_segmentsLayout(new QHBoxLayout(m_segments))
    , m_step(new ElidedLabel(Qt::ElideRight, this))
    , m_show(new ShowRunButton(this))
{
    setObjectName(QStringLiteral("runStrip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_segments->setObjectName(QStringLiteral("runStripSegments"));
    m_segmentsLayout->setContentsMargins(0, 0, 0, 0);
    m_segmentsLayout->setSpacing(2);
    row->addWidget(m_segments, 0, Qt::AlignVCenter);
    m_step->setObjectName(QStringLiteral("runStripStep"));
    m_step->setFont(fonts::themeFont(10.5, QFont::Normal));
    m_step->setColor(runcolors::secondary());
    m_step->setFullTextTip(ElidedLabel::FullTextTip::WhenCut);
    m_step->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_step, 0, Qt::AlignVCenter);
    m_show->setObjectName(QStringLiteral("runStripShow"));
    m_show->setText(uiText("Show the run"));
    m_show->setToolTip(uiText("Every step of this run, in the right panel").toHtmlEscaped());
    row->addWidget(m_show, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the bars, title and button stay together at the left.
    row->addStretch(1);
    connect(m_show, &QAbstractButton::clicked, this, &RunStrip::showRunRequested);
    connect(&Motion::shared(), &Motion::enabledChanged, this, &RunStrip::rebuild);
    // With no run stored yet, this hides the title until the first setRun.
    rebuild();
}

void RunStrip::setRun(const ChatRun& run, const std::optional<PipelineRegistry>& registry, pipelinelayout::Titles titles)
{
    // Equal inputs keep the present bars, whose swings would start anew after a rebuild. An empty
    // m_run never equals a run, so the first call always gets through.
    if (m_run == run && m_registry == registry && m_titles == titles)
        return;
    m_run = run;
    m_registry = registry;
    m_titles = titles;
    rebuild();
}

void RunStrip::rebuild()
{
    // Taking item 0 moves the rest up, and takeAt gives null when none is left. The widgets are
    // deleted at once, not later, so the query methods never find old bars beside the new ones.
    while (QLayoutItem* item = m_segmentsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_run) {
        m_step->setText(QString());
        m_step->setVisible(false);
        setAccessibleName(QString());
        return;
    }
    const bool moving = runstates::isMoving(m_run->graph.overall);
    const bool motion = Motion::shared().enabled();
    // A bar breathes only if all three conditions hold: an active column in a run that is not
    // moving stays still. The bars are made in column order as children of m_segments, which is
    // where and how the query methods look for them.
    for (RunNodeState state : runstates::columnStates(*m_run))
        m_segmentsLayout->addWidget(new StripSegment(state, motion && moving && isActive(state), m_segments));
    m_segments->setVisible(m_segmentsLayout->count() > 0);
    const PipelineNode* step = runstates::currentStep(*m_run);
    // The document is dereferenced only when a step was found. The registry may be absent and is
    // then passed as null.
    const QString title = step ? pipelinelayout::stepTitle(*step, &*m_run->document, m_registry ? &*m_registry : nullptr,
                                                           m_titles)
                               : QString();
    m_step->setText(title);
    m_step->setVisible(step != nullptr);
    setAccessibleName(runstates::overallLabel(m_run->graph.overall));
}

std::vector<RunNodeState> RunStrip::segmentStates() const
{
    std::vector<RunNodeState> out;
    // StripSegment has no Q_OBJECT, so the search matches on the meta-object it inherits from
    // QWidget. m_segments must therefore have no direct child widgets but the bars.
    for (auto* segment : m_segments->findChildren<StripSegment*>(QString(), Qt::FindDirectChildrenOnly))
        out.push_back(segment->state());
    return out;
}

std::vector<bool> RunStrip::segmentsBreathing() const
{
    std::vector<bool> out;
    // Walks the children in the same order as segmentStates, so equal indexes mean the same bar.
    // It tells whether a bar was set to breathe, not whether it is swinging on screen now.
    for (auto* segment : m_segments->findChildren<StripSegment*>(QString(), Qt::FindDirectChildrenOnly))
        out.push_back(segment->breathing().active());
    return out;
}

QString RunStrip::currentStepText() const
{
    // isVisibleTo asks whether the title would show if the strip did, so the answer is right even
    // before the strip is on screen.
    return m_step->isVisibleTo(this) ? m_step->text() : QString();
}

} // namespace orvane::kit
