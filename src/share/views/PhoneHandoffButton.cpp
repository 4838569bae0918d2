/*
 * Drives a phone button and the popover it opens from one stored list of addresses. The static
 * factory finds a link for an address once, then keeps only its token and looks it up again at
 * each server or store signal, passing the outcome to setUrls. setUrls is the one place where an
 * empty list disables the button and hides the popover, while toggle builds the content from
 * whatever list was stored last. The popover frame lives as long as the button; its content is
 * replaced at each opening.
 */
#include "share/views/PhoneHandoffButton.h"

#include "share/ShareCenter.h"
#include "kit/Buttons.h"
#include "kit/PopupPlacement.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "share/views/PhoneHandoff.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The popover's frame: a floating panel that closes when the user clicks elsewhere.
class HandoffPopup final : public QWidget {
public:
    explicit HandoffPopup(QWidget* parent)
        : QWidget(parent, Qt::Popup)
    {
        setObjectName(QStringLiteral("phoneHandoff.popup"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit::colors::floatingPanel().now());
        painter.setPen(kit::colors::line().now());
        // A one pixel pen draws the right and bottom edges just past the rectangle's size, so a
        // 200 by 100 panel draws 199 by 99 to keep the whole frame inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

PhoneHandoffButton::PhoneHandoffButton(QList<QUrl> urls, QString title, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_button(new kit::IconButton(kit::Symbol::Iphone, 26, 12, kit::colors::textSecondary(), this))
    , m_popup(new HandoffPopup(this))
{
    setObjectName(QStringLiteral("phoneHandoff.button"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    m_button->setToolTip(uiText("Open on the phone").toHtmlEscaped());
    m_button->setAccessibleName(uiText("Open on the phone"));
    auto* popupColumn = new QVBoxLayout(m_popup);
    popupColumn->setContentsMargins(0, 0, 0, 0);
    connect(m_button, &QAbstractButton::clicked, this, &PhoneHandoffButton::toggle);
    // Comes last because it enables or disables the button and may hide the popup, so both must
    // exist.
    setUrls(std::move(urls));
}

PhoneHandoffButton* PhoneHandoffButton::forAddress(ShareCenter* center, const QUrl& address, QWidget* parent)
{
    if (!center)
        return nullptr;
    const std::optional<ShareLink> link = center->linkFor(address);
    if (!link)
        return nullptr;
    auto* button = new PhoneHandoffButton(center->urls(*link), link->title, parent);
    const QPointer<ShareCenter> shares(center);
    const QString token = link->token;
    // Holds the token and a guarded center, so a link gone from the store or a destroyed center
    // gives an empty list. With the button as context, the connections end when it is destroyed.
    const auto follow = [button, shares, token] {
        const std::optional<ShareLink> now = shares ? shares->store().link(token) : std::nullopt;
        button->setUrls(now ? shares->urls(*now) : QList<QUrl>{});
    };
    connect(center, &ShareCenter::serverStateChanged, button, follow);
    connect(&center->store(), &ShareStore::linksChanged, button, follow);
    return button;
}

void PhoneHandoffButton::setUrls(QList<QUrl> urls)
{
    m_urls = std::move(urls);
    m_button->setEnabled(!m_urls.isEmpty());
    if (m_urls.isEmpty())
        m_popup->hide();
}

bool PhoneHandoffButton::shown() const
{
    return m_popup->isVisible();
}

void PhoneHandoffButton::toggle()
{
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    if (m_urls.isEmpty())
        return;
    // Made afresh at every opening: "Copied" belongs to one showing.
    delete m_content;
    m_content = new PhoneHandoff(m_urls, m_title, m_popup);
    m_popup->layout()->addWidget(m_content);
    m_popup->adjustSize();
    // The popup's width is read below, so adjustSize has to run first: a popup 300 wide under a
    // button centred at 500 is asked to start at 350.
    const QPoint below = m_button->mapToGlobal(QPoint(m_button->width() / 2, m_button->height()));
    kit::showPopupAt(m_popup, QPoint(below.x() - m_popup->width() / 2, below.y() + 4), m_button);
}

} // namespace orvane
