/*
 * Shows a bar about the separate work copy of a chat, with an optional automation title, a detail
 * line and buttons for the copy's changes and folder. setChat and the services' changed signal
 * lead to refresh, which hides the bar or updates its parts. It starts loadStatus only when the
 * status key differs, and the answer arrives later through a callback that redraws the detail
 * line. The copy itself is not stored: liveCopy looks it up at each use, so a click acts on the
 * present state. Apart from that, resizeEvent switches between a one-row and a stacked layout.
 */
#include "chat/views/composer/WorkCopyBar.h"

#include "chat/controls/WorkCopyBarLines.h"
#include "chat/controls/WorkCopyBarServices.h"
#include "chat/views/composer/CopyChangesSheet.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <algorithm>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

namespace orvane {
namespace {

// The branch mark before the text.
class BranchMark final : public QWidget {
public:
    explicit BranchMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(13, 13);
    }

protected:
    // A stem at x 3.5 with a curve leaving it at y 8. The curve ends at y 3.5, inside the circle,
    // which reaches from 1.2 to 4.0, so no gap shows between them.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kit::colors::accent().now(), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 2), QPointF(3.5, 11));
        QPainterPath branch;
        branch.moveTo(3.5, 8);
        branch.cubicTo(3.5, 5.5, 9.5, 6.5, 9.5, 3.5);
        p.drawPath(branch);
        p.drawEllipse(QPointF(9.5, 2.6), 1.4, 1.4);
    }
};

} // namespace

// The folder button: opens the copy's folder in the file manager.
class WorkCopyBar::FolderButton final : public QAbstractButton {
public:
    explicit FolderButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            p.fillRect(rect(), kit::colors::hoverFill().now());
        // Centred in the 26 by 26 button: 7.5 to 18.5 across and 8.5 to 17.5 down both have their
        // middle at 13. The path's first 4 units along the top form the tab, which then slopes
        // down by 1.5.
        const QRectF box(7.5, 8.5, 11, 9);
        QPainterPath folder;
        folder.moveTo(box.left(), box.bottom());
        folder.lineTo(box.left(), box.top());
        folder.lineTo(box.left() + 4, box.top());
        folder.lineTo(box.left() + 5, box.top() + 1.5);
        folder.lineTo(box.right(), box.top() + 1.5);
        folder.lineTo(box.right(), box.bottom());
        folder.closeSubpath();
        p.setPen(QPen(kit::colors::textSecondary().now(), 1.2));
        p.drawPath(folder);
    }
};

// The text and button groups are separate widgets, so applyLayout can put them side by side or one
// above the other by turning m_outer alone, and refresh can hide the buttons as a group.
WorkCopyBar::WorkCopyBar(WorkCopyBarServices& services, QWidget* parent)
    : QFrame(parent)
    , m_services(services)
    , m_outer(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_text(new QWidget(this))
    , m_buttons(new QWidget(this))
    , m_title(new QPushButton(m_text))
    , m_detailLabel(new kit::ElidedLabel(Qt::ElideMiddle, m_text))
    , m_changes(new kit::OrvaneButton(uiText("Changes"), kit::ButtonRole::Quiet, m_buttons))
    , m_folder(new FolderButton(m_buttons))
{
    setObjectName(QStringLiteral("workcopy.bar"));
    m_outer->setContentsMargins(16, 9, 16, 9);
    m_outer->setSpacing(10);

    auto* textRow = new QHBoxLayout(m_text);
    textRow->setContentsMargins(0, 0, 0, 0);
    textRow->setSpacing(10);
    textRow->addWidget(new BranchMark(m_text), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_title->setFlat(true);
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->setToolTip(uiText("Open the automation"));
    m_title->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; font-weight: 500; }"));
    QFont detailFont = m_detailLabel->font();
    detailFont.setPixelSize(11);
    m_detailLabel->setFont(detailFont);
    m_detailLabel->setObjectName(QStringLiteral("workcopy.detail"));
    // Cut again at every width the bar is given, not only when the line changes.
    m_detailLabel->setFullTextTip(kit::ElidedLabel::FullTextTip::Never);
    m_detailLabel->setColor(kit::colors::textSecondary());
    m_detailLabel->setMinimumWidth(40);
    // The detail text has no say in the bar's width: it takes what is left, down to the minimum of
    // 40, and is elided in the middle.
    m_detailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(m_title);
    lines->addWidget(m_detailLabel);
    textRow->addLayout(lines, 1);

    auto* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    buttonRow->addWidget(m_changes);
    m_folder->setToolTip(uiText("Show the copy in the file manager"));
    m_folder->setAccessibleName(uiText("Show the copy in the file manager"));
    buttonRow->addWidget(m_folder);

    m_outer->addWidget(m_text, 1);
    m_outer->addWidget(m_buttons);

    connect(m_title, &QPushButton::clicked, this, [this] {
        // m_automationID is set by refresh, which also hides the title when there is no
        // automation.
        if (m_automationID)
            m_services.openAutomation(*m_automationID);
    });
    connect(m_changes, &QAbstractButton::clicked, this, &WorkCopyBar::showChanges);
    connect(static_cast<QAbstractButton*>(m_folder), &QAbstractButton::clicked, this, [this] {
        // The copy is looked up at the moment of the click, so one that is no longer live is not
        // revealed.
        if (const auto copy = liveCopy())
            m_services.revealCopy(*copy);
    });
    connect(&m_services, &WorkCopyBarServices::changed, this, &WorkCopyBar::refresh);
    // The bar may not have its final width yet; resizeEvent chooses again once it is sized.
    applyLayout();
    refresh();
}

// The status belongs to the earlier chat, so it and its key are dropped before refresh draws the
// detail line for the new one.
void WorkCopyBar::setChat(std::optional<QUuid> chatID)
{
    if (m_chatID == chatID)
        return;
    m_chatID = chatID;
    m_status.reset();
    m_statusKey.clear();
    refresh();
}

// Gives a copy only if a chat is set, the services know it, it names a work copy, and that copy
// exists and is live. Callers need to test just the one result.
std::optional<WorkCopy> WorkCopyBar::liveCopy() const
{
    if (!m_chatID)
        return std::nullopt;
    const auto chat = m_services.chat(*m_chatID);
    if (!chat || !chat->workCopyID)
        return std::nullopt;
    auto copy = m_services.workCopy(*chat->workCopyID);
    if (!copy || !copy->isLive())
        return std::nullopt;
    return copy;
}

// The code after the first test reads chat and m_chatID without checking them, so
// WorkCopyBarLines::shows must refuse an empty chat.
void WorkCopyBar::refresh()
{
    const auto chat = m_chatID ? m_services.chat(*m_chatID) : std::nullopt;
    if (!WorkCopyBarLines::shows(chat)) {
        // A hidden bar forgets its status and key, so an old status isn't carried over to the next
        // time it shows.
        m_status.reset();
        m_statusKey.clear();
        setVisible(false);
        return;
    }
    std::optional<std::pair<QUuid, QString>> automation;
    if (chat->automationRunID)
        automation = m_services.runAutomation(*chat->automationRunID);
    m_automationID = automation ? std::optional(automation->first) : std::nullopt;
    m_title->setVisible(automation.has_value());
    // A push button takes a single ampersand as a shortcut mark and doesn't draw it. Doubling
    // keeps it visible: "Build & test" is set as "Build && test" and drawn as "Build & test".
    if (automation)
        m_title->setText(WorkCopyBarLines::title(automation->second).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const auto copy = liveCopy();
    m_buttons->setVisible(copy.has_value());
    // The key is built from the copy's id and whether the chat is busy. The changed signal can
    // come without a change in either, and an equal key then avoids another load.
    const QString key = WorkCopyBarLines::statusKey(copy ? std::optional(copy->id) : std::nullopt,
                                                    m_services.isChatBusy(*m_chatID) ? WorkCopyBarLines::Activity::Busy
                                                                                     : WorkCopyBarLines::Activity::Idle);
    if (key != m_statusKey) {
        m_statusKey = key;
        loadStatus();
    }
    updateDetail();
    setVisible(true);
}

void WorkCopyBar::loadStatus()
{
    // A newer load replaces the one still running: its answer goes to a context that is gone.
    delete m_statusTask;
    // Without a live copy there is nothing to ask, so the old status is dropped. With one, the
    // previous status stays on show until the answer replaces it.
    const auto copy = liveCopy();
    if (!copy) {
        m_status.reset();
        return;
    }
    // This object serves only as the context of one request. Deleting it gives up the answer, and
    // as a child of the bar it goes when the bar does.
    auto* task = new QObject(this);
    m_statusTask = task;
    ++m_statusLoads;
    m_services.copyStatus(*copy, task, [this, task](const WorkCopyStatus& status) {
        m_status = status;
        if (m_statusTask == task)
            delete task;
        updateDetail();
    });
}

// The status is passed on only along with a live copy, so a leftover one can't describe a copy
// that is gone. The tip carries the whole line, since the label may show it shortened.
void WorkCopyBar::updateDetail()
{
    const auto copy = liveCopy();
    m_detail = WorkCopyBarLines::detailLine(copy, copy ? m_status : std::nullopt, m_services.locale());
    m_detailLabel->setText(m_detail);
    // Branch names come from git: the tool tip shows them as text, never as markup.
    m_detailLabel->setToolTip(QStringLiteral("<p>%1</p>").arg(m_detail.toHtmlEscaped()));
}

QString WorkCopyBar::detailText() const
{
    return m_detail;
}

bool WorkCopyBar::stacked() const
{
    // The layout's direction is itself the record of the present state, so there is no separate
    // flag to keep in step.
    return m_outer->direction() == QBoxLayout::TopToBottom;
}

// Stacked buttons sit at the left under the text with a gap of 8; side by side they are centred
// vertically with a gap of 10.
void WorkCopyBar::applyLayout()
{
    const bool stack = WorkCopyBarLines::stacks(width());
    m_outer->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_outer->setSpacing(stack ? 8 : 10);
    m_outer->setAlignment(m_buttons, stack ? Qt::AlignLeft : Qt::AlignVCenter);
}

// The layout is redone only when the new width falls on the other side of the stacking limit, not
// at each step of a resize.
void WorkCopyBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (WorkCopyBarLines::stacks(event->size().width()) != stacked())
        applyLayout();
    updateDetail();
}

void WorkCopyBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor fill = kit::colors::panel().now();
    // Scales the panel colour's own alpha: 1.0 becomes 0.92.
    fill.setAlphaF(fill.alphaF() * 0.92);
    p.fillRect(rect(), fill);
    // A line one unit high along the bottom edge: in a bar 50 high it covers y 49 to 50.
    p.fillRect(QRectF(0, height() - 1, width(), 1), kit::colors::line().now());
}

// The sheet gets the copy as found at the click. open() returns at once, and the sheet deletes
// itself when closed.
void WorkCopyBar::showChanges()
{
    const auto copy = liveCopy();
    if (!copy)
        return;
    auto* sheet = new CopyChangesSheet(m_services, copy, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

} // namespace orvane
