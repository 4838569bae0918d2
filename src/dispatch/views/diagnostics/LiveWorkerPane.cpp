/*
 * Runs a capture loop for as long as the pane is visible and lays the answers out as text. Showing
 * the widget starts the loop and hiding it ends it; in between, each answer goes through take,
 * which redraws only when something differs, and then arms the timer for the next round. Starting
 * and stopping both raise the generation, which is how an answer still on its way is told apart
 * from one of the current loop.
 */
#include "dispatch/views/diagnostics/LiveWorkerPane.h"

#include "dispatch/diagnostics/TaskDiagnosticsServices.h"
#include "kit/TerminalLines.h"
#include "kit/TerminalLook.h"
#include "kit/Motion.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kLineGap = 1;

} // namespace

LiveWorkerPane::LiveWorkerPane(TaskDiagnosticsServices& services, QString session, int height, int tailLines,
                               QWidget* parent, std::chrono::milliseconds recapture)
    : QWidget(parent)
    , m_services(services)
    , m_session(std::move(session))
    , m_tailLines(tailLines)
    , m_text(new QTextEdit(this))
    , m_again(new QTimer(this))
    , m_scroll(new QPropertyAnimation(m_text->verticalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("diagnostics.livePane"));
    setFixedHeight(height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_text);
    kit::terminal::onTerminalField(*m_text);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout already leaves 1 pixel around the text, so the document takes one less and the
    // sum is the terminal padding.
    m_text->document()->setDocumentMargin(kit::terminal::kTerminalPadding - 1);
    // Single shot, because the answer's callback arms it again; a repeating timer would fire while
    // a capture is still out.
    m_again->setSingleShot(true);
    m_again->setInterval(recapture);
    connect(m_again, &QTimer::timeout, this, &LiveWorkerPane::capture);
    const kit::Animation quick = kit::Animation::quick();
    m_scroll->setDuration(quick.durationMs);
    m_scroll->setEasingCurve(quick.curve);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    // m_loading is still true here, so this puts up the "Attaching…" note until the first answer.
    render();
}

LiveWorkerPane::~LiveWorkerPane() = default;

void LiveWorkerPane::setSession(const QString& session)
{
    if (session == m_session)
        return;
    m_session = session;
    // Stopping first makes the old session's pending answer stale, and starting captures the new
    // one at once instead of waiting out the interval. A hidden pane only keeps the name, which
    // its next show then uses.
    if (m_running) {
        stopLoop();
        startLoop();
    }
}

QString LiveWorkerPane::note() const
{
    if (!m_lines.isEmpty())
        return {};
    return m_loading ? uiText("Attaching…") : uiText("No output — the session may have ended; open it in a terminal.");
}

void LiveWorkerPane::paintEvent(QPaintEvent*)
{
    kit::terminal::paintTerminalField(*this);
}

void LiveWorkerPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startLoop();
}

void LiveWorkerPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopLoop();
}

void LiveWorkerPane::startLoop()
{
    if (m_running)
        return;
    m_running = true;
    ++m_generation;
    capture();
}

void LiveWorkerPane::stopLoop()
{
    m_running = false;
    // Without this, an answer arriving after the pane was hidden would arm the timer again.
    ++m_generation;
    m_again->stop();
}

void LiveWorkerPane::capture()
{
    if (!m_running)
        return;
    // Copied for the callback to compare. A capture asked at generation 1, followed by a hide (2)
    // and a show (3), comes back with 1 and is ignored, so only the loop of generation 3 goes on.
    const quint64 generation = m_generation;
    m_services.capturePane(m_session, m_tailLines, this, [this, generation](const QString& text) {
        if (generation != m_generation)
            return;
        take(text);
        m_again->start();
    });
}

void LiveWorkerPane::take(const QString& text)
{
    QStringList lines = TerminalLines::paneTail(text, m_tailLines);
    const bool wasLoading = m_loading;
    const bool countChanged = lines.size() != m_lines.size();
    // The first answer counts as a change even when it has no lines: the list is then as empty as
    // before, but the note has to go from attaching to no output.
    const bool changed = wasLoading || lines != m_lines;
    m_lines = std::move(lines);
    m_loading = false;
    // The same text again leaves the document, and so the user's selection, alone.
    if (changed)
        render();
    if (countChanged && !m_lines.isEmpty())
        followTail();
    emit captured();
}

void LiveWorkerPane::render()
{
    QScrollBar* bar = m_text->verticalScrollBar();
    // Read before the document is cleared, since clearing shrinks the bar's range and loses the
    // position.
    const int kept = bar->value();
    // A view that showed the last line goes on showing it when the text is laid out anew.
    const bool atBottom = kept > 0 && kept >= bar->maximum();
    m_text->clear();
    QTextCursor cursor(m_text->document());
    QTextBlockFormat block;
    block.setBottomMargin(kLineGap);
    QTextCharFormat format;
    if (m_lines.isEmpty()) {
        format.setForeground(QColor::fromRgb(TerminalLines::kMuted));
        cursor.setBlockFormat(block);
        cursor.insertText(note(), format);
        return;
    }
    format.setForeground(QColor::fromRgb(TerminalLines::kText));
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // A cleared document still holds one block, which the first line fills; inserting a block
        // for it too would leave a blank line on top.
        if (i > 0)
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        // An empty line keeps its height.
        cursor.insertText(m_lines[i].isEmpty() ? QStringLiteral(" ") : m_lines[i], format);
    }
    bar->setValue(atBottom ? bar->maximum() : kept);
}

void LiveWorkerPane::followTail()
{
    // An animation still running would go on moving the bar towards the old end.
    m_scroll->stop();
    // The new lines are laid out first; only then is the bar's end where the last line is.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = m_text->verticalScrollBar();
        if (!kit::Motion::shared().enabled()) {
            bar->setValue(bar->maximum());
            return;
        }
        m_scroll->setStartValue(bar->value());
        m_scroll->setEndValue(bar->maximum());
        m_scroll->start();
    });
}

} // namespace orvane
