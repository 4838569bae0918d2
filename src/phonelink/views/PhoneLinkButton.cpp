/*
 * Shows the phone link's state as a glyph, a dot and a tool tip, and hosts the pairing panel in a
 * popup that a click opens or closes. The link's signals for server state, sessions and devices
 * lead to refresh, which reads the status anew instead of keeping its own account of it. The popup
 * holds the one panel for the button's whole life, so opening and closing only shows and hides it,
 * and the panel starts and ends its pairing offer on those events.
 */
#include "phonelink/views/PhoneLinkButton.h"

#include "kit/Buttons.h"
#include "kit/PopupPlacement.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "phonelink/LinkDevices.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kButtonSide = 30;
constexpr int kButtonGlyph = 15;

const kit::ThemeColor& buttonTint()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}

// The popover under the button: it closes when the user clicks elsewhere.
class PhoneLinkPopup final : public QWidget {
public:
    // Qt::Popup makes this a window of its own although the button is its parent, so the parent
    // still owns it but does not clip it.
    explicit PhoneLinkPopup(QWidget* parent) : QWidget(parent, Qt::Popup) {}
    std::function<void()> onHide;

protected:
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (onHide)
            onHide();
    }
};

// The dot over the glyph's top trailing corner, above the button.
class PhoneLinkDot final : public QWidget {
public:
    explicit PhoneLinkDot(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(6, 6);
        // The dot lies over the button; without this a click that lands on it would not reach the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool connected = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const kit::ThemeColor green = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
        static const kit::ThemeColor amber = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush((connected ? green : amber).now());
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

PhoneLinkButton::PhoneLinkButton(MobileLink& link, PhoneLinkPanel::PostToast postToast, QWidget* parent)
    : QWidget(parent)
    , m_link(link)
{
    setObjectName(QStringLiteral("phoneLinkButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new kit::IconButton(kit::Symbol::Iphone, kButtonSide, kButtonGlyph, buttonTint(), this);
    m_button->setAccessibleName(uiText("Orvane on your phone"));
    layout->addWidget(m_button);
    auto* dot = new PhoneLinkDot(this);
    // Integer halves: x is 15 + 7 + 3 - 3 = 22 and y is 15 - 7 - 2 = 6, so the 6 pixel dot spans
    // 22 to 27 across and 6 to 11 down.
    dot->move(kButtonSide / 2 + kButtonGlyph / 2 + 3 - 3, kButtonSide / 2 - kButtonGlyph / 2 - 2);
    m_dot = dot;
    auto* popup = new PhoneLinkPopup(this);
    auto* popupLayout = new QVBoxLayout(popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new PhoneLinkPanel(link, std::move(postToast), popup);
    popupLayout->addWidget(m_panel);
    m_popup = popup;
    connect(m_button, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });
    connect(&link, &MobileLink::serverStateChanged, this, &PhoneLinkButton::refresh);
    connect(&link, &MobileLink::sessionsChanged, this, &PhoneLinkButton::refresh);
    connect(&link.devices(), &LinkDevices::devicesChanged, this, &PhoneLinkButton::refresh);
    // The signals tell of later changes only, so the first state is read here.
    refresh();
}

PhoneLinkButton::~PhoneLinkButton()
{
    // An open panel withdraws its pairing offer as it hides, and the link's answer comes back
    // to this button: close it while the button is still whole.
    m_popup->hide();
}

bool PhoneLinkButton::isOpen() const { return m_popup->isVisible(); }

void PhoneLinkButton::setOpen(bool open)
{
    if (open == isOpen())
        return;
    if (!open) {
        m_popup->hide();
        return;
    }
    // The size has to be settled before the width is read below: a popup 372 wide starts 186
    // pixels left of the button's middle.
    m_popup->adjustSize();
    const QPoint below = mapToGlobal(QPoint(width() / 2, height()));
    kit::showPopupAt(m_popup, QPoint(below.x() - m_popup->width() / 2, below.y() + 4), this);
}

void PhoneLinkButton::refresh()
{
    const MobileLink::Status status = m_link.status();
    m_kind = status.kind;
    switch (status.kind) {
    case MobileLink::Status::Kind::Connected: m_button->setGlyph(kit::Symbol::IphoneRadiowaves); break;
    case MobileLink::Status::Kind::Failed: m_button->setGlyph(kit::Symbol::IphoneSlash); break;
    case MobileLink::Status::Kind::Idle: m_button->setGlyph(kit::Symbol::Iphone); break;
    }
    const QString line = PhoneLinkPanel::statusLine(status);
    // Qt tool tips render text that looks like HTML, and the line can hold a phone's name, so it
    // is escaped here and left plain for the accessible description.
    m_button->setToolTip(line.toHtmlEscaped());
    m_button->setAccessibleDescription(line);
    static_cast<PhoneLinkDot*>(m_dot)->connected = status.kind == MobileLink::Status::Kind::Connected;
    m_dot->setVisible(status.kind != MobileLink::Status::Kind::Idle);
    m_dot->raise();
    m_dot->update();
}


} // namespace orvane

