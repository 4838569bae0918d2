/*
 * Paints the capsule button and keeps its popup in step with `PipelinePickerState`. A click only
 * asks the state to open; the state's `openChanged` then runs `showPanel`, which makes or closes
 * the popup. In the other direction, a destroyed popup reports `setOpen(false)` to the state. The
 * state's `changed` runs `refresh`, which updates the capsule and a panel that is open.
 */
#include "pipelines/views/picker/PipelinePicker.h"

#include "kit/PopupPlacement.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "pipelines/picker/PipelinePickerState.h"
#include "pipelines/views/picker/PipelineChoicePanel.h"

#include <QEnterEvent>
#include <QFrame>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kHeight = 23;
constexpr int kInset = 7;
constexpr int kSpacing = 4;
constexpr qreal kSymbol = 9.5;

// Shared by `sizeHint` and `paintEvent`: the measured width fits the drawn name only while both
// use the same font.
QFont nameFont()
{
    return kit::fonts::themeFont(10.5, QFont::Normal);
}

} // namespace

PipelinePicker::PipelinePicker(PipelinePickerServices& services, QWidget* parent)
    : QAbstractButton(parent)
    , m_state(new PipelinePickerState(services, this))
{
    setObjectName(QStringLiteral("composer.pipeline"));
    setCursor(Qt::PointingHandCursor);
    // The layout gives exactly the size hint, so the capsule is as wide as its name.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(uiText("Pipeline"));
    connect(m_state, &PipelinePickerState::changed, this, &PipelinePicker::refresh);
    connect(m_state, &PipelinePickerState::openChanged, this, &PipelinePicker::showPanel);
    connect(this, &QAbstractButton::clicked, this, [this] { m_state->setOpen(true); });
    refresh();
}

PipelinePicker::~PipelinePicker()
{
    // The popup is a child and would otherwise be deleted by the base destructor, after `m_popup`
    // and `m_panel` are gone. Its `destroyed` handler uses both, so it has to run while this
    // object is whole.
    if (m_popup)
        delete m_popup;
}

void PipelinePicker::setChat(std::optional<QUuid> chatID)
{
    m_state->setChat(chatID);
}

PipelineChoicePanel* PipelinePicker::panel() const
{
    return m_panel;
}

QColor PipelinePicker::ink() const
{
    return (m_state->cannotRun() ? kit::colors::problem() : kit::colors::textSecondary()).now();
}

// `setText` derives a shortcut from an ampersand, so clearing the shortcut must come after it.
void PipelinePicker::refresh()
{
    // A name from a file is shown as it is, markup and all.
    setText(m_state->shownName());
    // The text is painted as it is; an "&" in a name must not become a keyboard shortcut.
    setShortcut(QKeySequence());
    setToolTip(m_state->toolTip());
    setAccessibleDescription(text());
    // A new name changes the size hint; the layout has to be told or the capsule would keep its
    // old width.
    updateGeometry();
    update();
    if (m_panel)
        m_panel->refresh();
}

QSize PipelinePicker::sizeHint() const
{
    const QFontMetrics metrics(nameFont());
    // A name 60 pixels wide gives 7 + 10 + 4 + 60 + 7 = 88, the symbol's 9.5 being rounded up.
    return {kInset + qCeil(kSymbol) + kSpacing + metrics.horizontalAdvance(text()) + kInset, kHeight};
}

void PipelinePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a height of 23 the box is 22 high, so a radius of 11 makes the ends fully round.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_hovering || m_state->isOpen()) {
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, kit::colors::hoverFill().now());
    }
    const QColor color = ink();
    const qreal middle = height() / 2.0;
    kit::paintSymbol(painter, kit::Symbol::ConnectedDots, QRectF(kInset, middle - kSymbol / 2, kSymbol, kSymbol), color);
    painter.setFont(nameFont());
    painter.setPen(color);
    // In a capsule 88 wide the text starts at 20.5 and has 60.5 pixels, enough for the 60 that
    // were measured.
    const QRectF textBox(kInset + kSymbol + kSpacing, 0, width() - kInset * 2 - kSymbol - kSpacing, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void PipelinePicker::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PipelinePicker::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PipelinePicker::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // Window restoring and minimising also send show and hide events, so this and `leftScreen` can
    // run many times.
    m_state->cameOnScreen();
}

void PipelinePicker::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    m_state->leftScreen();
}

// Follows the state and does not set it directly. Closing goes through the popup, whose
// `destroyed` handler clears the pointers first; if the state then calls back with false, no popup
// is found and only a repaint follows.
void PipelinePicker::showPanel(bool open)
{
    if (!open) {
        if (m_popup)
            m_popup->close();
        update();
        return;
    }
    // A second popup would overwrite the pointers to the first.
    if (m_popup)
        return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("pipelinePicker.popup"));
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new PipelineChoicePanel(*m_state, popup);
    layout->addWidget(m_panel);
    // The position below is worked out from the popup's height, so its size must be settled first.
    popup->adjustSize();
    // Above the capsule, its left edge on the capsule's.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_popup = popup;
    // Dismissed from outside (a click elsewhere, Escape) it closes the state too.
    connect(popup, &QObject::destroyed, this, [this] {
        // Let go of the popup before the state's answer looks at it: it is no frame any more.
        m_popup.clear();
        m_panel.clear();
        m_state->setOpen(false);
        update();
    });
    // With the capsule's top at 500 and a popup 300 high, the requested top is 196, which leaves a
    // gap of 4.
    kit::showPopupAt(popup, QPoint(topLeft.x(), topLeft.y() - popup->height() - 4), this);
    update();
}

} // namespace orvane
