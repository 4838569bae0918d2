#include "prose/views/MarkdownProse.h"

#include "kit/Buttons.h"
#include "kit/MouseForward.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "prose/views/LinkedSource.h"
#include "prose/views/ProseTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>

namespace orvane {

// A part's place while this widget draws it: sized and placed by the layout exactly as the
// view that may take its place, and drawn from the copy the part was measured on, so a row
// copies and lays out no text of its own.
class MarkdownProse::DrawnPart final : public QLayoutItem {
public:
    explicit DrawnPart(std::shared_ptr<const ProseTextSegment> segment)
        : m_segment(std::move(segment))
    {
    }

    [[nodiscard]] QSize sizeHint() const override { return ProseTextView::measuredSize(m_segment.get(), std::nullopt); }
    [[nodiscard]] QSize minimumSize() const override { return {0, 0}; }
    [[nodiscard]] QSize maximumSize() const override { return {ProseTextView::kMaxWidth, QWIDGETSIZE_MAX}; }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return drawnHeight(m_segment.get(), width); }

    // The height at `width`, measured after the size hint's width: the copy is then left laid
    // out at the width it is drawn at, and the first paint lays out nothing again.
    [[nodiscard]] static int drawnHeight(const ProseTextSegment* segment, int width)
    {
        (void)ProseTextView::measuredSize(segment, std::nullopt);
        return ProseTextView::measuredSize(segment, width).height();
    }
    void setGeometry(const QRect& rect) override
    {
        m_rect = QRect(rect.topLeft(), rect.size().boundedTo(maximumSize()));
    }
    [[nodiscard]] QRect geometry() const override { return m_rect; }

    // As the view draws it, with the view's palette.
    void paint(QPainter& painter, const QPalette& palette, ProseAppearance appearance, const QRect& exposed) const
    {
        const QRect shown = exposed.intersected(m_rect);
        if (shown.isEmpty() || !m_segment)
            return;
        painter.save();
        painter.translate(m_rect.topLeft());
        const QRect clip = shown.translated(-m_rect.topLeft());
        painter.setClipRect(clip, Qt::IntersectClip);
        QPalette viewPalette = palette;
        viewPalette.setColor(QPalette::Base, Qt::transparent);
        m_segment->draw(painter, m_rect.width(), appearance, viewPalette, clip);
        painter.restore();
    }

private:
    std::shared_ptr<const ProseTextSegment> m_segment;
    QRect m_rect;
};

MarkdownProse::MarkdownProse(QWidget* parent, Views views)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_viewsMade(views)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMaximumWidth(kMaxWidth);
    // A pointer moving over a drawn part makes its view; the mere entering does not, since
    // Qt also tells it when rows move under a pointer at rest (a streamed answer scrolling).
    setMouseTracking(views == Views::WhenUsed);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Documents hold fixed colours: a change of scheme takes the other appearance's document.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        if (m_built && appearance() != m_appearance)
            rebuild();
    });
}

MarkdownProse::~MarkdownProse() = default;

ProseAppearance MarkdownProse::appearance() const
{
    return currentAppearance();
}

ProseAppearance MarkdownProse::currentAppearance()
{
    return kit::Theme::shared().scheme() == kit::ColorScheme::Dark ? ProseAppearance::Dark : ProseAppearance::Light;
}

std::shared_ptr<const ProseDocument> MarkdownProse::documentFor(const QString& text, const QStringList& roots,
                                                                 ProseAppearance appearance,
                                                                 ProseDocument::Growth growth)
{
    // File mentions are linked only for a text that belongs to folders.
    if (roots.isEmpty())
        return ProseDocument::cached(text, {}, appearance, growth);
    return ProseDocument::cached(LinkedSource::shared().linked(text, roots), roots, appearance, growth);
}

namespace {

QThreadPool* proseAheadWorkers = nullptr;

// The workers that render texts ahead of their views: all cores but the one that waits for
// them. They are done before the application goes, with what their texts use.
QThreadPool& aheadPool()
{
    if (!proseAheadWorkers) {
        proseAheadWorkers = new QThreadPool;
        proseAheadWorkers->setMaxThreadCount(std::max(QThread::idealThreadCount() - 1, 1));
    }
    return *proseAheadWorkers;
}

// The texts of one call, taken in order by the workers that share them.
struct AheadBatch {
    QList<MarkdownProse::Ahead> texts;
    ProseAppearance appearance = ProseAppearance::Light;
    quint64 call = 0;
    std::atomic<qsizetype> next{0};
};

// Counts the calls: a worker leaves the texts of an earlier one it has not begun.
std::atomic<quint64> aheadCalls{0};

// A worker yields to the GUI thread once, at its first text: a pool's thread keeps its nice
// value for every task after. Only ever lowered, which needs no rights: below the priority it
// was made with (the GUI thread's, which a user's `nice` may have lowered already), and where
// no nice value is left below that, to the idle class.
void yieldToGuiThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    constexpr int kLowest = 19;
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno != 0)
        return;
    if (now < kLowest) {
        (void)setpriority(PRIO_PROCESS, self, std::min(kLowest, now + MarkdownProse::kAheadNice));
        return;
    }
    const sched_param idle{};
    (void)sched_setscheduler(0, SCHED_IDLE, &idle);
}

void renderBatch(const std::shared_ptr<AheadBatch>& batch)
{
    yieldToGuiThread();
    while (aheadCalls.load() == batch->call) {
        const qsizetype at = batch->next.fetch_add(1);
        if (at >= batch->texts.size())
            return;
        // Read only: the caller may still share the list, and a writing access would detach it
        // from several workers at once.
        const MarkdownProse::Ahead& ahead = std::as_const(batch->texts).at(at);
        (void)MarkdownProse::documentFor(ahead.text, ahead.roots, batch->appearance, ProseDocument::Growth::Whole);
    }
}

// Hands each call's texts to the workers from a thread of its own. The pool's lock is taken by
// the workers too, which run below the GUI thread's priority: on a busy machine the GUI thread
// waited on it, clearing or starting the pool, for a worker that had no core. The GUI thread
// only leaves the newest call here and wakes this thread, which takes no lock a worker holds.
class AheadDispatch final {
public:
    static AheadDispatch& shared()
    {
        static AheadDispatch* dispatch = [] {
            auto* made = new AheadDispatch;
            // Stopped, then the workers done, before the application goes.
            qAddPostRoutine([] {
                AheadDispatch::shared().stop();
                if (proseAheadWorkers) {
                    proseAheadWorkers->clear();
                    proseAheadWorkers->waitForDone();
                }
            });
            return made;
        }();
        return *dispatch;
    }

    void hand(std::shared_ptr<AheadBatch> batch)
    {
        {
            std::scoped_lock guard(m_lock);
            if (m_stopping)
                return;
            m_next = std::move(batch);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.release();
    }

private:
    void stop()
    {
        {
            std::scoped_lock guard(m_lock);
            m_stopping = true;
            m_next.reset();
        }
        m_wake.release();
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        for (;;) {
            m_wake.acquire();
            std::shared_ptr<AheadBatch> batch;
            {
                std::scoped_lock guard(m_lock);
                if (m_stopping)
                    return;
                batch = std::exchange(m_next, nullptr);
            }
            if (!batch)
                continue;
            QThreadPool& pool = aheadPool();
            pool.clear();
            // Waking a sleeping worker costs the waker a system call: this thread wakes one, and
            // that one wakes the others the texts can keep busy.
            const int helpers = int(std::min<qsizetype>(batch->texts.size(), pool.maxThreadCount())) - 1;
            pool.start([batch, helpers] {
                for (int i = 0; i < helpers; ++i)
                    aheadPool().start([batch] { renderBatch(batch); });
                renderBatch(batch);
            });
        }
    }

    std::mutex m_lock; // taken only by the GUI thread and this one
    std::shared_ptr<AheadBatch> m_next;
    bool m_stopping = false;
    QSemaphore m_wake;
    std::thread m_thread;
};

} // namespace

void MarkdownProse::renderAhead(QList<Ahead> texts)
{
    if (texts.isEmpty())
        return;
    auto batch = std::make_shared<AheadBatch>();
    batch->texts = std::move(texts);
    batch->appearance = currentAppearance();
    batch->call = ++aheadCalls;
    AheadDispatch::shared().hand(std::move(batch));
}

void MarkdownProse::setContent(const QString& text, const QStringList& roots, ProseLinkServices::OpenWeb openWeb,
                               std::optional<ProseFindRequest> find)
{
    m_openWeb = std::move(openWeb);
    if (!m_built || text != m_text || roots != m_roots || appearance() != m_appearance || m_growth != m_builtGrowth) {
        if (text != m_text || roots != m_roots)
            m_showingAll = false;
        m_text = text;
        m_roots = roots;
        m_find = std::move(find);
        rebuild();
        return;
    }
    setFind(std::move(find));
}

void MarkdownProse::setFind(std::optional<ProseFindRequest> find)
{
    if (find == m_find)
        return;
    m_find = std::move(find);
    applyFind();
}

void MarkdownProse::setGrowth(ProseDocument::Growth growth)
{
    m_growth = growth;
}

void MarkdownProse::setLinkServices(std::shared_ptr<ProseLinkServices> services)
{
    m_services = std::move(services);
}

void MarkdownProse::rebuild()
{
    m_built = true;
    m_appearance = appearance();
    m_builtGrowth = m_growth;
    const std::shared_ptr<const ProseDocument> previous = m_document;
    m_document = documentFor(m_text, m_roots, m_appearance, m_growth);
    const qsizetype shown = m_showingAll ? m_document->parts().size() : m_document->shownParts();
    // The leading parts the new document shares with the one shown stay as they are (a growing
    // text's settled blocks): a view under the pointer is not replaced, nothing is laid out.
    qsizetype kept = 0;
    while (previous && kept < m_shown.size() && kept < shown && kept < previous->parts().size()
           && previous->parts()[kept].segment == m_document->parts()[kept].segment
           && previous->parts()[kept].spacingBefore == m_document->parts()[kept].spacingBefore)
        ++kept;
    int keptItems = 0;
    for (qsizetype i = 0; i < kept; ++i)
        keptItems += m_document->parts()[i].spacingBefore > 0 ? 2 : 1;
    while (m_layout->count() > keptItems) {
        QLayoutItem* item = m_layout->takeAt(keptItems);
        delete item->widget();
        delete item;
    }
    m_shown.resize(kept);
    m_matches.clear();
    m_showAllButton = nullptr;
    setFocusPolicy(Qt::NoFocus);
    addParts(kept, shown);
    if (shown < m_document->parts().size()) {
        const std::optional<qsizetype> rows = m_document->preview() ? m_document->preview()->tableRows : std::nullopt;
        const QString label = rows ? uiText("Show all rows (%lld)", { QString::number(*rows) }) : uiText("Show the rest");
        auto* button = new kit::OrvaneButton(label, kit::ButtonRole::Secondary, this);
        button->setObjectName(QStringLiteral("conversation.prose.showAll"));
        connect(button, &QAbstractButton::clicked, this, &MarkdownProse::showAll);
        m_layout->addSpacing(kShowAllSpacing);
        m_layout->addWidget(button, 0, Qt::AlignLeft);
        m_showAllButton = button;
    }
    applyFind();
    updateGeometry();
}

void MarkdownProse::addParts(qsizetype from, qsizetype to)
{
    // A screen reader reads the views' text: with one listening, every part gets its view.
    const bool atOnce = m_viewsMade == Views::AtOnce || QAccessible::isActive();
    for (qsizetype i = from; i < to; ++i) {
        const ProseDocument::Part& part = m_document->parts().at(i);
        if (part.spacingBefore > 0)
            m_layout->addSpacing(int(std::ceil(part.spacingBefore)));
        Shown shown;
        if (atOnce) {
            shown.view = makeView(i);
            m_layout->addWidget(shown.view);
        } else {
            shown.drawn = new DrawnPart(part.segment);
            m_layout->addItem(shown.drawn);
        }
        m_shown.append(shown);
    }
    // Until the parts have views, this widget takes the focus for them and hands it on.
    const bool drawn = drawnParts() > 0;
    setFocusPolicy(drawn ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

ProseTextView* MarkdownProse::makeView(qsizetype index)
{
    auto* view = new ProseTextView(this);
    view->setSegment(m_document->parts().at(index).segment, m_appearance);
    view->setLinkHandler([this](const QUrl& url) {
        ProseLinks::open(url, m_roots, m_openWeb, m_services ? *m_services : ProseLinkServices::current());
    });
    return view;
}

ProseTextView* MarkdownProse::useView(qsizetype index)
{
    Shown& shown = m_shown[index];
    if (shown.view)
        return shown.view;
    const int at = m_layout->indexOf(shown.drawn);
    const QRect place = shown.drawn->geometry();
    delete m_layout->takeAt(at);
    shown.drawn = nullptr;
    shown.view = makeView(index);
    m_layout->insertWidget(at, shown.view);
    // In place at once: the press or focus that asked for it goes to it before the layout runs.
    shown.view->setGeometry(place);
    if (isVisible())
        shown.view->show();
    applyMatches(index);
    if (drawnParts() == 0)
        setFocusPolicy(Qt::NoFocus);
    return shown.view;
}

void MarkdownProse::useViews()
{
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        useView(i);
}

QList<ProseTextView*> MarkdownProse::parts() const
{
    // Asking for the views makes them; what the prose shows stays the same.
    const_cast<MarkdownProse*>(this)->useViews();
    QList<ProseTextView*> views;
    views.reserve(m_shown.size());
    for (const Shown& shown : m_shown)
        views.append(shown.view);
    return views;
}

qsizetype MarkdownProse::drawnParts() const
{
    return std::count_if(m_shown.begin(), m_shown.end(), [](const Shown& shown) { return shown.drawn != nullptr; });
}

void MarkdownProse::showAll()
{
    if (!m_document || m_showingAll)
        return;
    m_showingAll = true;
    if (m_showAllButton) {
        // The button is last, the spacing above it before it; the rest of the parts come there.
        delete m_layout->takeAt(m_layout->indexOf(m_showAllButton));
        // It may be the sender of the click being handled.
        m_showAllButton->hide();
        m_showAllButton->deleteLater();
        m_showAllButton = nullptr;
        if (QLayoutItem* last = m_layout->itemAt(m_layout->count() - 1); last && last->spacerItem())
            delete m_layout->takeAt(m_layout->count() - 1);
    }
    addParts(m_shown.size(), m_document->parts().size());
    applyFind();
    updateGeometry();
}

void MarkdownProse::applyFind()
{
    if (!m_document)
        return;
    m_matches = ProseMatches::perPart(*m_document, m_find);
    // The active hit is shown, even when it lies in the parts held back.
    for (qsizetype i = m_shown.size(); i < m_matches.size() && !m_showingAll; ++i) {
        if (std::any_of(m_matches[i].begin(), m_matches[i].end(), [](const ProseMatch& m) { return m.isActive; })) {
            showAll();
            return;
        }
    }
    for (qsizetype i = 0; i < m_shown.size() && i < m_matches.size(); ++i) {
        // Hits are drawn and anchored by a view.
        if (!m_shown[i].view && !m_matches[i].isEmpty())
            useView(i);
        else
            applyMatches(i);
    }
}

void MarkdownProse::applyMatches(qsizetype index)
{
    ProseTextView* view = m_shown[index].view;
    if (!view || index >= m_matches.size())
        return;
    const bool anchored = m_find && !m_find->anchorID.isEmpty();
    view->setMatches(m_matches[index]);
    view->setAnchorPrefix(anchored ? std::optional<QString>(m_find->anchorID) : std::nullopt);
}

int MarkdownProse::heightForWidth(int width) const
{
    const int w = std::min(width, kMaxWidth);
    int height = 0;
    if (!m_document)
        return 0;
    for (qsizetype i = 0; i < m_document->parts().size() && i < m_shown.size(); ++i) {
        const ProseDocument::Part& part = m_document->parts()[i];
        const int partHeight = m_shown[i].drawn ? DrawnPart::drawnHeight(part.segment.get(), w)
                                                : ProseTextView::measuredSize(part.segment.get(), w).height();
        height += int(std::ceil(part.spacingBefore)) + partHeight;
    }
    if (m_showAllButton)
        height += kShowAllSpacing + m_showAllButton->sizeHint().height();
    return height;
}

QSize MarkdownProse::sizeHint() const
{
    int width = 0;
    for (qsizetype i = 0; m_document && i < m_document->parts().size() && i < m_shown.size(); ++i)
        width = std::max(width, ProseTextView::measuredSize(m_document->parts()[i].segment.get(), std::nullopt).width());
    if (m_showAllButton)
        width = std::max(width, m_showAllButton->sizeHint().width());
    return {width, heightForWidth(kMaxWidth)};
}

void MarkdownProse::showEvent(QShowEvent* event)
{
    m_paints = 0;
    QWidget::showEvent(event);
}

void MarkdownProse::resizeEvent(QResizeEvent* event)
{
    m_paints = 0;
    QWidget::resizeEvent(event);
}

void MarkdownProse::paintEvent(QPaintEvent* event)
{
    ++m_paints;
    if (drawnParts() == 0)
        return;
    QPainter painter(this);
    for (const Shown& shown : std::as_const(m_shown)) {
        if (shown.drawn)
            shown.drawn->paint(painter, palette(), m_appearance, event->rect());
    }
}


std::optional<qsizetype> MarkdownProse::drawnAt(const QPoint& point) const
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].drawn && m_shown[i].drawn->geometry().contains(point))
            return i;
    }
    return std::nullopt;
}

ProseTextView* MarkdownProse::viewAt(const QPoint& point) const
{
    for (const Shown& shown : m_shown) {
        if (shown.view && shown.view->geometry().contains(point))
            return shown.view;
    }
    return nullptr;
}

void MarkdownProse::forwardMouse(QMouseEvent* event, ProseTextView* view)
{
    if (!view) {
        event->ignore();
        return;
    }
    QWidget* target = view->viewport();
    kit::forwardMouse(event, target, target->mapFrom(this, event->position()));
}

void MarkdownProse::mousePressEvent(QMouseEvent* event)
{
    // A press can come before the views were made (the pointer never moved over the prose):
    // they are made, and the press and what follows it until release go to the one under it.
    useViews();
    m_pressed = viewAt(event->position().toPoint());
    forwardMouse(event, m_pressed);
}

void MarkdownProse::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed && event->buttons() == Qt::NoButton) {
        // The pointer over the text wants its cursor shape and links: the view's, made now
        // for the part under it and told of the move.
        const std::optional<qsizetype> part = drawnAt(event->position().toPoint());
        forwardMouse(event, part ? useView(*part) : nullptr);
        return;
    }
    forwardMouse(event, m_pressed);
}

void MarkdownProse::mouseReleaseEvent(QMouseEvent* event)
{
    forwardMouse(event, m_pressed);
    if (event->buttons() == Qt::NoButton)
        m_pressed = nullptr;
}

void MarkdownProse::mouseDoubleClickEvent(QMouseEvent* event)
{
    useViews();
    if (!m_pressed)
        m_pressed = viewAt(event->position().toPoint());
    forwardMouse(event, m_pressed);
}

void MarkdownProse::contextMenuEvent(QContextMenuEvent* event)
{
    useViews();
    ProseTextView* view = viewAt(event->pos());
    if (!view) {
        event->ignore();
        return;
    }
    QWidget* target = view->viewport();
    QContextMenuEvent forwarded(event->reason(), target->mapFrom(this, event->pos()), event->globalPos(),
                                event->modifiers());
    QApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

void MarkdownProse::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    useViews();
    if (m_shown.isEmpty())
        return;
    // Going backwards lands on the last part, as it would among the views.
    ProseTextView* view = event->reason() == Qt::BacktabFocusReason ? m_shown.last().view : m_shown.first().view;
    QWidget* previous = this;
    for (const Shown& shown : std::as_const(m_shown)) {
        // The views come in the focus chain where this widget stood.
        QWidget::setTabOrder(previous, shown.view);
        previous = shown.view;
    }
    view->setFocus(event->reason());
}

} // namespace orvane
