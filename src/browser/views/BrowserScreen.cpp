#include "browser/views/BrowserScreen.h"

#include "browser/views/AccountBrowserSection.h"
#include "browser/AccountBrowser.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

namespace {

const kit::ThemeColor kBrowserScreenGround = kit::ThemeColor::adaptive(0xF6F6F7, 0x19191A);
const kit::ThemeColor kBrowserScreenInk = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
const kit::ThemeColor kBrowserScreenMuted = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
const kit::ThemeColor kBrowserScreenHairline = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);

// The screen's ground, following the appearance.
class BrowserScreenGround final : public QWidget {
public:
    explicit BrowserScreenGround(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kBrowserScreenGround.now()); }
};

} // namespace

BrowserScreen::BrowserScreen(AccountBrowser& browser, Setting setting, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_setting(std::move(setting))
{
    setObjectName(QStringLiteral("browserScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* ground = new BrowserScreenGround(this);
    outer->addWidget(ground);
    auto* screen = new QVBoxLayout(ground);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 16, 18, 12);
    header->setSpacing(10);
    QLabel* title = kit::plainLabel(uiText("Orvane's browser"), 24, QFont::DemiBold, kBrowserScreenInk, ground);
    header->addWidget(title, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addSpacing(8);
    m_switch = new kit::Switch(ground);
    m_switch->setObjectName(QStringLiteral("browserSwitch"));
    m_switch->setToolTip(uiText("Turn Orvane's own browser on or off").toHtmlEscaped());
    m_switch->setAccessibleName(uiText("Turn Orvane's own browser on or off"));
    m_switch->showValue(m_setting.read ? m_setting.read() : false);
    header->addWidget(m_switch, 0, Qt::AlignVCenter);
    screen->addLayout(header);
    screen->addWidget(new kit::Hairline(kBrowserScreenHairline, ground));

    auto* scroll = new QScrollArea(ground);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(18, 16, 18, 16);
    auto* columnWidget = new QWidget(content);
    columnWidget->setObjectName(QStringLiteral("browserColumn"));
    columnWidget->setMaximumWidth(kColumnWidth);
    m_column = new QVBoxLayout(columnWidget);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    QLabel* explanation = kit::plainLabel(
        uiText("Runs work in a Chrome of Orvane's own: you sign in to sites there once, and runs use them without "
               "asking you — several at once, each in its own tabs. Runs that need no sign-in get a throwaway "
               "browser. Off, runs use the browser your own Claude setup gives them."),
        11.5, QFont::Medium, kBrowserScreenMuted, columnWidget);
    explanation->setObjectName(QStringLiteral("browserExplanation"));
    explanation->setWordWrap(true);
    m_column->addWidget(explanation);
    m_column->addStretch(1);
    // As wide as the column may be, at the leading edge; what is left stays empty.
    row->addWidget(columnWidget, 1);
    row->addStretch(0);
    scroll->setWidget(content);
    // The scroll area fills what it holds; the screen's ground shows through instead.
    content->setAutoFillBackground(false);
    screen->addWidget(scroll, 1);

    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_setting.write && m_setting.read && m_setting.read() != on)
            m_setting.write(on);
        settingChanged();
    });
    settingChanged();
}

void BrowserScreen::settingChanged()
{
    const bool on = m_setting.read ? m_setting.read() : false;
    if (m_switch->isChecked() != on)
        m_switch->showValue(on);
    if (on && !m_section) {
        m_section = new AccountBrowserSection(m_browser, m_column->parentWidget());
        m_column->insertWidget(1, m_section);
    } else if (!on && m_section) {
        // Its own state goes with it: the next one starts empty.
        delete m_section;
        m_section = nullptr;
    }
}

} // namespace orvane
