#include "browser/views/AccountBrowserSection.h"

#include "browser/BrowserBrokerThread.h"
#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "kit/Symbols.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

const kit::ThemeColor kSectionInk = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
const kit::ThemeColor kSectionSecondary = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
const kit::ThemeColor kSectionMuted = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
const kit::ThemeColor kSectionWarning = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
const kit::ThemeColor kSectionSuccess = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
const kit::ThemeColor kSectionLime = kit::ThemeColor::adaptive(0x4B7510, 0xB4E76D);
const kit::ThemeColor kSectionSurface = kit::ThemeColor::adaptive(0xFFFFFF, 0x29292C);
const kit::ThemeColor kSectionHairline = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
const kit::ThemeColor kSectionWash = kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13);

// A rounded panel: filled, and bordered when given a border colour.
class SectionPanel final : public QWidget {
public:
    SectionPanel(kit::ThemeColor fill, std::optional<kit::ThemeColor> border, QWidget* parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_border(border)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, m_fill.now());
        if (m_border) {
            painter.setPen(QPen(m_border->now(), 1));
            painter.drawPath(shape);
        }
    }

private:
    kit::ThemeColor m_fill;
    std::optional<kit::ThemeColor> m_border;
};

QLabel* sectionLine(const QString& text, qreal size, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, size, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

QString sectionRequestTitle(const QUrl& url)
{
    const QString host = url.host().isEmpty() ? url.toString() : AccountBrowser::shownHost(url);
    return uiText("%@ needs you to sign in", {host});
}

} // namespace

BrowserStatusDot::BrowserStatusDot(QWidget* parent)
    : QWidget(parent)
    , m_color(kSectionMuted)
{
    setFixedSize(7, 7);
}

void BrowserStatusDot::setColor(kit::ThemeColor color)
{
    m_color = color;
    update();
}

void BrowserStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.now());
    painter.drawEllipse(rect());
}

AccountBrowserSection::AccountBrowserSection(AccountBrowser& browser, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("accountBrowserSection"));
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 6, 0, 6);
    body->setSpacing(10);

    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    m_dot = new BrowserStatusDot(this);
    status->addWidget(m_dot, 0, Qt::AlignTop);
    m_status = sectionLine(QString(), 11, QFont::Normal, kSectionSecondary, this);
    m_status->setObjectName(QStringLiteral("browserStatus"));
    status->addWidget(m_status, 1);
    status->addSpacing(8);
    m_done = new kit::OrvaneButton(uiText("Done signing in"), kit::ButtonRole::Primary, this);
    connect(m_done, &QAbstractButton::clicked, this, [this] { m_browser.finishSignIn(); });
    status->addWidget(m_done, 0, Qt::AlignTop);
    m_takeBack = new kit::OrvaneButton(uiText("Take it back"), kit::ButtonRole::Quiet, this);
    connect(m_takeBack, &QAbstractButton::clicked, this,
            [this] { m_browser.brokerThread().post([](BrowserBroker& broker) { broker.disconnectAll(); }); });
    status->addWidget(m_takeBack, 0, Qt::AlignTop);
    body->addLayout(status);
    m_sandboxNote = sectionLine(uiText("Chrome runs here without its sandbox: Orvane runs as the root user, and Chromium "
                                       "starts as root only without it."),
                                9.5, QFont::Normal, kSectionMuted, this);
    m_sandboxNote->setObjectName(QStringLiteral("browserSandboxNote"));
    m_sandboxNote->hide();
    body->addWidget(m_sandboxNote);

    m_requestPlace = new QVBoxLayout;
    m_requestPlace->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_requestPlace);
    m_sitesPlace = new QVBoxLayout;
    m_sitesPlace->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_sitesPlace);

    m_addBlock = new QWidget(this);
    auto* add = new QVBoxLayout(m_addBlock);
    add->setContentsMargins(0, 0, 0, 0);
    add->setSpacing(6);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    m_field = new QLineEdit(m_addBlock);
    m_field->setObjectName(QStringLiteral("browserSiteField"));
    m_field->setPlaceholderText(uiText("A site to sign in to, e.g. ") + QStringLiteral("console.cloud.google.com/apis"));
    // A placeholder is no name: a screen reader must say what the field is for once it holds text.
    m_field->setAccessibleName(uiText("A site to sign in to"));
    fieldRow->addWidget(m_field, 1);
    m_add = new kit::OrvaneButton(uiText("Sign in"), kit::ButtonRole::Secondary, m_addBlock);
    m_add->setObjectName(QStringLiteral("browserAddSite"));
    fieldRow->addWidget(m_add);
    add->addLayout(fieldRow);
    m_problem = sectionLine(QString(), 9.5, QFont::Normal, kSectionWarning, m_addBlock);
    m_problem->setObjectName(QStringLiteral("browserProblem"));
    m_problem->hide();
    add->addWidget(m_problem);
    add->addWidget(sectionLine(uiText("A site you add is closed to runs without you until you turn on “Without me”. Your "
                                      "own Chrome is never touched: runs in Orvane no longer reach it."),
                               9.5, QFont::Normal, kSectionMuted, m_addBlock));
    m_keepAlive = new QWidget(m_addBlock);
    auto* keep = new QHBoxLayout(m_keepAlive);
    keep->setContentsMargins(0, 0, 0, 0);
    keep->setSpacing(8);
    keep->addWidget(sectionLine(uiText("Every few hours Orvane opens these sites in the background, without a window: "
                                       "that keeps a sign-in alive, and shows here when one has run out."),
                                9.5, QFont::Normal, kSectionMuted, m_keepAlive),
                    1);
    keep->addSpacing(8);
    m_check = new kit::OrvaneButton(uiText("Check now"), kit::ButtonRole::Quiet, m_keepAlive);
    connect(m_check, &QAbstractButton::clicked, this, [this] { m_browser.checkSignIns(true); });
    keep->addWidget(m_check);
    add->addWidget(m_keepAlive);
    body->addWidget(m_addBlock);

    connect(m_field, &QLineEdit::returnPressed, this, &AccountBrowserSection::addTypedSite);
    connect(m_add, &QAbstractButton::clicked, this, &AccountBrowserSection::addTypedSite);
    connect(m_field, &QLineEdit::textChanged, this, &AccountBrowserSection::refresh);
    connect(&m_browser, &AccountBrowser::changed, this, &AccountBrowserSection::refresh);
    refresh();
}

QString AccountBrowserSection::holderNames(const AccountBrowser& browser)
{
    QStringList names;
    for (const BrowserBroker::Lease& lease : browser.leases())
        names << QStringLiteral("“%1”").arg(lease.run.title);
    return QLocale().createSeparatedList(names);
}

QString AccountBrowserSection::statusText(const AccountBrowser& browser)
{
    if (!browser.chrome())
        return uiText("Google Chrome is not installed. Runs keep the browser they had until it is.");
    if (!browser.enabled())
        return uiText("Off: runs use whatever browser your own Claude setup gives them.");
    if (browser.trouble() && browser.mode() != AccountBrowser::Mode::SigningIn)
        return uiText("Orvane's browser cannot start: %@", {*browser.trouble()});
    switch (browser.mode()) {
    case AccountBrowser::Mode::Idle:
        return uiText("Ready. It opens when a run first needs a signed-in site; runs that need no sign-in get a "
                      "throwaway browser of their own.");
    case AccountBrowser::Mode::Working:
        if (!browser.leases().empty())
            return uiText("In use now: %@. Each run works in its own tabs, at the same time.", {holderNames(browser)});
        return uiText("Open, and nobody is using it. It closes by itself after a few minutes.");
    case AccountBrowser::Mode::SigningIn:
        break;
    }
    return uiText("Signing in. Sign in to the site in the window that opened, then press “Done signing in” or quit "
                  "that Chrome.");
}

kit::ThemeColor AccountBrowserSection::statusColor(const AccountBrowser& browser)
{
    if (!browser.enabled())
        return kSectionMuted;
    if (browser.trouble() && browser.mode() != AccountBrowser::Mode::SigningIn)
        return kSectionWarning;
    switch (browser.mode()) {
    case AccountBrowser::Mode::Idle: return kSectionSuccess;
    case AccountBrowser::Mode::Working: return browser.leases().empty() ? kSectionSuccess : kSectionLime;
    case AccountBrowser::Mode::SigningIn: return kSectionWarning;
    }
    return kSectionMuted;
}

void AccountBrowserSection::refresh()
{
    const bool signingIn = m_browser.mode() == AccountBrowser::Mode::SigningIn;
    m_dot->setColor(statusColor(m_browser));
    m_status->setText(statusText(m_browser));
    m_done->setVisible(signingIn);
    m_sandboxNote->setVisible(m_browser.enabled() && m_browser.withoutSandbox());
    m_takeBack->setVisible(m_browser.mode() == AccountBrowser::Mode::Working && !m_browser.leases().empty());
    const bool on = m_browser.enabled();
    m_addBlock->setVisible(on);
    QString typed = m_field->text();
    while (!typed.isEmpty() && (typed.front() == u' ' || typed.front() == u'\t'))
        typed.remove(0, 1);
    while (!typed.isEmpty() && (typed.back() == u' ' || typed.back() == u'\t'))
        typed.chop(1);
    m_add->setEnabled(!typed.isEmpty() && !signingIn);
    const bool anySignedIn = std::any_of(m_browser.sites().begin(), m_browser.sites().end(),
                                         [](const BrowserSite& site) { return site.signedInAt.has_value(); });
    m_keepAlive->setVisible(anySignedIn);
    m_check->setText(m_browser.checkingSignIns() ? uiText("Checking…") : uiText("Check now"));
    m_check->setEnabled(!m_browser.checkingSignIns() && !signingIn);
    rebuildRequest();
    rebuildSites();
}

void AccountBrowserSection::rebuildRequest()
{
    const bool signingIn = m_browser.mode() == AccountBrowser::Mode::SigningIn;
    std::optional<std::pair<AccountBrowser::SignInRequest, bool>> wanted;
    if (m_browser.enabled() && m_browser.signInRequest())
        wanted = std::pair{*m_browser.signInRequest(), signingIn};
    if (wanted == m_shownRequest)
        return;
    m_shownRequest = wanted;
    while (QLayoutItem* item = m_requestPlace->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!wanted)
        return;
    const AccountBrowser::SignInRequest request = wanted->first;
    auto* row = new SectionPanel(kSectionWash, std::nullopt, this);
    row->setObjectName(QStringLiteral("signInRequestRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(sectionLine(sectionRequestTitle(request.url), 11.5, QFont::Medium, kSectionInk, row));
    texts->addWidget(sectionLine(AccountBrowser::signInHint(AccountBrowser::isGoogleHost(request.url)), 9.5, QFont::Normal,
                                 kSectionSecondary, row));
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    auto* signIn = new kit::OrvaneButton(uiText("Sign in"), kit::ButtonRole::Primary, row);
    signIn->setEnabled(!wanted->second);
    const QUrl address = AccountBrowser::windowAddress(request);
    connect(signIn, &QAbstractButton::clicked, this, [this, address] { m_browser.beginSignIn(std::nullopt, address); });
    layout->addWidget(signIn, 0, Qt::AlignTop);
    auto* dismiss = new kit::IconButton(kit::Symbol::XMark, 24, 10, kSectionSecondary, row);
    dismiss->setToolTip(uiText("Not now").toHtmlEscaped());
    connect(dismiss, &QAbstractButton::clicked, this, [this] { m_browser.dismissSignInRequest(); });
    layout->addWidget(dismiss, 0, Qt::AlignTop);
    m_requestPlace->addWidget(row);
}

void AccountBrowserSection::rebuildSites()
{
    const bool signingIn = m_browser.mode() == AccountBrowser::Mode::SigningIn;
    std::optional<std::pair<std::vector<BrowserSite>, bool>> wanted;
    if (m_browser.enabled() && !m_browser.sites().empty())
        wanted = std::pair{m_browser.sites(), signingIn};
    if (wanted == m_shownSites)
        return;
    m_shownSites = wanted;
    while (QLayoutItem* item = m_sitesPlace->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!wanted)
        return;
    auto* card = new SectionPanel(kSectionSurface, kSectionHairline, this);
    card->setObjectName(QStringLiteral("browserSitesCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const std::vector<BrowserSite>& sites = wanted->first;
    for (const BrowserSite& site : sites) {
        rows->addWidget(siteRow(site, site.id == sites.back().id));
    }
    m_sitesPlace->addWidget(card);
}

QWidget* AccountBrowserSection::siteRow(const BrowserSite& site, bool last)
{
    const bool signingIn = m_browser.mode() == AccountBrowser::Mode::SigningIn;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kit::plainLabel(site.host, 11.5, QFont::Medium, kSectionInk, holder));
    QLabel* state = nullptr;
    if (site.signedOut)
        state = sectionLine(uiText("The sign-in has run out. Sign in again."), 9.5, QFont::Normal, kSectionWarning, holder);
    else if (!site.signedInAt)
        state = sectionLine(uiText("Not signed in yet"), 9.5, QFont::Normal, kSectionMuted, holder);
    else
        state = sectionLine(uiText("Signed in %@", {QLocale().toString(site.signedInAt->toLocalTime().date(),
                                                                         QLocale::ShortFormat)}),
                            9.5, QFont::Normal, kSectionMuted, holder);
    texts->addWidget(state);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    auto* withoutMe = new kit::Switch(holder);
    withoutMe->setText(uiText("Without me"));
    withoutMe->setToolTip(uiText("On: runs and automations may use this site while you are away. Off: only a chat "
                                 "you are in may.")
                              .toHtmlEscaped());
    withoutMe->showValue(site.withoutMe);
    const QUuid id = site.id;
    connect(withoutMe, &QAbstractButton::toggled, this, [this, id](bool on) { m_browser.setWithoutMe(id, on); });
    row->addWidget(withoutMe);
    auto* signIn = new kit::OrvaneButton(uiText("Sign in"), kit::ButtonRole::Quiet, holder);
    signIn->setEnabled(!signingIn);
    connect(signIn, &QAbstractButton::clicked, this, [this, site] { this->signIn(site, false); });
    row->addWidget(signIn);
    auto* remove = new kit::IconButton(kit::Symbol::XMark, 24, 10, kSectionSecondary, holder);
    remove->setToolTip(
        uiText("Remove from the list. What you signed in to stays in the browser until you sign out there.").toHtmlEscaped());
    connect(remove, &QAbstractButton::clicked, this, [this, id] { m_browser.removeSite(id); });
    row->addWidget(remove);
    column->addLayout(row);
    if (!last)
        column->addWidget(new kit::Hairline(kSectionHairline, holder));
    return holder;
}

void AccountBrowserSection::signIn(const std::optional<BrowserSite>& site, bool force)
{
    if (m_browser.leases().empty() || force) {
        m_browser.beginSignIn(site, std::nullopt);
        return;
    }
    if (m_question)
        return;
    auto* question = new QMessageBox(this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setTextFormat(Qt::PlainText);
    question->setWindowTitle(uiText("Take the browser back?"));
    question->setText(uiText("Take the browser back?"));
    question->setInformativeText(
        uiText("Using it right now: %@. Signing in stops their work in the browser; they can ask again afterwards.",
               {holderNames(m_browser)}));
    QPushButton* anyway = question->addButton(uiText("Sign in anyway"), QMessageBox::AcceptRole);
    question->addButton(uiText("Wait"), QMessageBox::RejectRole);
    connect(anyway, &QAbstractButton::clicked, this, [this, site] { this->signIn(site, true); });
    m_question = question;
    question->open();
}

void AccountBrowserSection::addTypedSite()
{
    const std::optional<BrowserSite> site = m_browser.addSite(m_field->text());
    if (!site) {
        m_problem->setText(uiText("That is not a site's address."));
        m_problem->show();
        return;
    }
    m_problem->clear();
    m_problem->hide();
    m_field->clear();
    signIn(site, false);
}

} // namespace orvane
