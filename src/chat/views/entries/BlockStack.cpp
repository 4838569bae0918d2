#include "chat/views/entries/BlockStack.h"

#include "chat/find/FindPlace.h"
#include "chat/views/entries/BlockViews.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/ErrorBlocks.h"
#include "chat/views/entries/FileBlocks.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace orvane {

// The trace's fold row: chevron, summary and failures, one button without chrome. The two
// texts are drawn as plain labels in a row draw them, without a label each: a long
// conversation makes many traces, and their texts repeat, so each is measured once.
class ActivityTrace::FoldRow final : public QAbstractButton {
public:
    explicit FoldRow(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFont(kit::fonts::themeFont(10.5, QFont::Normal));
        m_fontKey = font().key();
    }
    void present(const QString& summary, const QString& failed, bool expanded)
    {
        if (summary != m_summary || failed != m_failed) {
            m_summary = summary;
            m_failed = failed;
            updateGeometry();
        }
        m_chevron.turnTo(expanded ? cards::FoldChevron::Side::Open : cards::FoldChevron::Side::Closed,
                         kit::Animation::quick());
        update();
    }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] QString failed() const { return m_failed; }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QSize summary = textSize(m_summary);
        int width = kInset + summary.width();
        int height = summary.height();
        if (!m_failed.isEmpty()) {
            const QSize failed = textSize(m_failed);
            width += kSpacing + failed.width();
            height = std::max(height, failed.height());
        }
        return {width, height};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            m_fontKey = font().key();
        QAbstractButton::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_chevron.paint(p, QPointF(4, height() / 2.0));
        const int summaryWidth = textSize(m_summary).width();
        // Resolved at each drawing: the scheme may have changed since the row was made.
        drawText(p, QRect(kInset, 0, summaryWidth, height()), m_summary, kit::colors::textFaint().now());
        if (!m_failed.isEmpty()) {
            const int x = kInset + summaryWidth + kSpacing;
            drawText(p, QRect(x, 0, textSize(m_failed).width(), height()), m_failed, kit::colors::problem().now());
        }
    }

private:
    static constexpr int kInset = 14;
    static constexpr int kSpacing = 6;
    static constexpr int kAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    // The size a plain label gives the text in this row's font, remembered per text.
    [[nodiscard]] QSize textSize(const QString& text) const
    {
        static QHash<QString, QSize> sizes;
        if (text.isEmpty())
            return {0, 0};
        const QString key = m_fontKey + QChar(0) + text;
        if (const auto it = sizes.constFind(key); it != sizes.constEnd())
            return it.value();
        if (sizes.size() > 2'000)
            sizes.clear();
        const QSize size = fontMetrics().boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::AlignTop, text).size();
        sizes.insert(key, size);
        return size;
    }
    // Where the row's layout put the label, mirrored right to left as it mirrored them.
    void drawText(QPainter& p, const QRect& rect, const QString& text, const QColor& color) const
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, color);
        style()->drawItemText(&p, QStyle::visualRect(layoutDirection(), this->rect(), rect), kAlignment, palette,
                              isEnabled(), text, QPalette::WindowText);
    }

    // The font's key, the measures' key with the text (made once, not at each measure).
    QString m_fontKey;
    QString m_summary;
    QString m_failed;
    cards::FoldChevron m_chevron{this};
};

ActivityTrace::ActivityTrace(Fold fold, QWidget* parent)
    : QWidget(parent)
    , m_expanded(fold == Fold::Open)
    , m_row(new FoldRow(this))
    , m_layout(new QVBoxLayout(this))
{
    // The running step and the list are made when first shown: most traces are folded runs
    // that have ended, and a long conversation makes many of them.
    m_layout->setContentsMargins(2, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_row);
    connect(m_row, &QAbstractButton::clicked, this,
            [this] { kit::animateHeight(this, kit::Animation::quick(), [this] { setExpanded(!m_expanded); }); });
}

void ActivityTrace::setSteps(const std::vector<BlockActivity>& steps)
{
    m_activities = steps;
    refresh();
}

void ActivityTrace::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refresh();
}

QAbstractButton* ActivityTrace::foldRow() const
{
    return m_row;
}

QString ActivityTrace::summaryText() const
{
    return m_row->summary();
}

QString ActivityTrace::failedText() const
{
    return m_row->failed();
}

void ActivityTrace::refresh()
{
    const TraceSummary summary = TraceSummary::of(m_activities);
    if (summary.running && !m_running) {
        m_running = new ActivityBlock(*summary.running, this);
        m_layout->insertWidget(0, m_running);
    }
    if (m_running) {
        m_running->setVisible(summary.running.has_value());
        if (summary.running)
            m_running->setStep(*summary.running);
    }
    m_row->present(summary.summary, summary.failedText, m_expanded);
    if (m_expanded && !m_list) {
        m_list = new QWidget(this);
        m_listLayout = new QVBoxLayout(m_list);
        m_listLayout->setContentsMargins(12, 0, 0, 0);
        m_listLayout->setSpacing(4);
        m_layout->addWidget(m_list);
    }
    // Step views are made only while the list shows, and then kept in step with the run.
    const qsizetype wanted = m_expanded ? qsizetype(m_activities.size()) : 0;
    while (m_steps.size() > wanted)
        delete m_steps.takeLast();
    for (qsizetype i = 0; i < wanted; ++i) {
        if (i < m_steps.size()) {
            m_steps[i]->setStep(m_activities[size_t(i)]);
        } else {
            auto* view = new ActivityBlock(m_activities[size_t(i)], m_list);
            m_listLayout->addWidget(view);
            m_steps.append(view);
        }
    }
    if (m_list)
        m_list->setVisible(m_expanded);
}

BlockStack::BlockStack(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    setMaximumWidth(kMaxWidth);
}

QWidget* BlockStack::groupView(const QString& id) const
{
    const auto it = m_slots.constFind(id);
    return it == m_slots.constEnd() ? nullptr : it->view;
}

QWidget* BlockStack::makeView(const BlockGroup& group, ActivityTrace::Fold traceFold, QWidget* parent)
{
    if (group.kind == BlockGroup::Kind::Trace)
        return new ActivityTrace(traceFold, parent);
    switch (group.block.kind) {
    case ConversationBlock::Kind::Markdown:
        return new MarkdownBlock(m_environment, parent);
    case ConversationBlock::Kind::Activity:
        return new ActivityBlock(group.block.activity.value_or(BlockActivity{}), parent);
    case ConversationBlock::Kind::Consult:
        return new ConsultBlock(m_environment, parent);
    case ConversationBlock::Kind::File:
        return new FileBlock(m_environment, parent);
    case ConversationBlock::Kind::Gallery:
        return new GalleryBlock(m_environment, parent);
    case ConversationBlock::Kind::Error:
        return new ErrorBlock(m_environment, parent);
    case ConversationBlock::Kind::Unknown:
        return new UnknownBlock(m_environment, parent);
    default:
        return new PlainBlock(parent);
    }
}

void BlockStack::updateView(const Slot& slot, const BlockGroup& group, const Input& input, bool growing)
{
    if (group.kind == BlockGroup::Kind::Trace) {
        static_cast<ActivityTrace*>(slot.view)->setSteps(group.steps);
        return;
    }
    const ConversationBlock& block = group.block;
    switch (block.kind) {
    case ConversationBlock::Kind::Markdown:
        static_cast<MarkdownBlock*>(slot.view)->setBlock(block.text, input.entryID, block.id, input.productID,
                                                         input.chatID, growing);
        return;
    case ConversationBlock::Kind::Activity:
        cards::setShown(slot.view, block.activity.has_value());
        if (block.activity)
            static_cast<ActivityBlock*>(slot.view)->setStep(*block.activity);
        return;
    case ConversationBlock::Kind::Consult:
        cards::setShown(slot.view, block.activity.has_value());
        if (block.activity)
            static_cast<ConsultBlock*>(slot.view)->setInput(
                {*block.activity, block.text, block.id, input.entryID, input.productID, input.chatID});
        return;
    case ConversationBlock::Kind::File:
        // Only the first file; a block without one draws nothing.
        cards::setShown(slot.view, !block.artifacts.empty());
        if (!block.artifacts.empty())
            static_cast<FileBlock*>(slot.view)->setRef(block.artifacts.front());
        return;
    case ConversationBlock::Kind::Gallery:
        static_cast<GalleryBlock*>(slot.view)->setBlock(block.artifacts, block.text);
        return;
    case ConversationBlock::Kind::Error:
        static_cast<ErrorBlock*>(slot.view)->setBlock(block.text, block.id, input.entryID);
        return;
    case ConversationBlock::Kind::Unknown:
        static_cast<UnknownBlock*>(slot.view)->setBlock(block, input.entryID);
        return;
    default:
        static_cast<PlainBlock*>(slot.view)->setBlock(block);
        return;
    }
}

QStringList BlockStack::markdownShown(const Input& input)
{
    // Every markdown block shown is a group of its own, the last group only when it is the
    // last block shown.
    QStringList texts;
    const ConversationBlock* last = nullptr;
    for (const ConversationBlock& block : input.blocks) {
        if (!block.isWorthShowing())
            continue;
        last = &block;
        if (block.kind == ConversationBlock::Kind::Markdown)
            texts.append(block.text);
    }
    if (input.growing && last && last->kind == ConversationBlock::Kind::Markdown)
        texts.removeLast();
    return texts;
}

void BlockStack::setInput(const Input& input)
{
    const std::vector<BlockGroup> groups = BlockGroups::groups(ConversationBlock::dropEmpty(input.blocks));
    const bool trail = BlockGroups::isTrail(input.blocks);
    QHash<QString, Slot> kept;
    QStringList order;
    for (const BlockGroup& group : groups) {
        const bool last = &group == &groups.back();
        Slot slot = m_slots.take(group.id);
        const bool sameKind = slot.frame && slot.kind == group.kind
            && (group.kind == BlockGroup::Kind::Trace || slot.blockKind == group.block.kind);
        if (!sameKind) {
            delete slot.frame;
            const ActivityTrace::Fold fold = trail ? ActivityTrace::Fold::Open : ActivityTrace::Fold::Closed;
            // Steps and traces name no part of themselves: they carry their anchor as they are,
            // without a frame around them (an answer has several, and a long chat many answers).
            if (group.kind == BlockGroup::Kind::Trace || group.block.kind == ConversationBlock::Kind::Activity) {
                slot.view = makeView(group, fold, this);
                slot.frame = slot.view;
            } else {
                slot.frame = new QWidget(this);
                auto* frameLayout = new QVBoxLayout(slot.frame);
                frameLayout->setContentsMargins(0, 0, 0, 0);
                slot.view = makeView(group, fold, slot.frame);
                frameLayout->addWidget(slot.view);
            }
            slot.kind = group.kind;
            slot.blockKind = group.block.kind;
        }
        // The scroll target of find; a trace is no find place of its own.
        slot.frame->setObjectName(input.entryID && group.kind == BlockGroup::Kind::Single
                                      ? FindPlace::blockAnchorID(*input.entryID, group.id)
                                      : QString());
        updateView(slot, group, input, input.growing && last);
        kept.insert(group.id, slot);
        order.append(group.id);
    }
    for (const Slot& gone : std::as_const(m_slots))
        delete gone.frame;
    m_slots = std::move(kept);
    m_order = order;
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    // A stack not shown yet (a row being built) shows its slots with it, laid out once at the
    // size it gets; showing them now would lay each out at a size it never has.
    const bool shown = isVisible();
    for (const QString& id : std::as_const(m_order)) {
        const Slot& slot = m_slots[id];
        m_layout->addWidget(slot.frame);
        // A view standing without a frame keeps what its update hid hidden.
        const bool hiddenByItsUpdate = slot.frame == slot.view && slot.view->isHidden()
            && slot.view->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (shown && !hiddenByItsUpdate)
            slot.frame->show();
    }
}

} // namespace orvane
