/*
 * Shows a web page in a widget under a bar with its title, address and buttons, and swaps in a
 * failure panel when the page does not load. load checks the address, starts the time limit and
 * hands the address to the page. The page's signals and the timer then report through setPhase,
 * which records the phase and has syncTexts bring the widgets into line. m_current follows the
 * page through redirects and links, and both the retry and the outside browser use it. The page
 * class filters navigation by WebPreviewRules, whoever started it.
 */
#include "media/views/WebPreview.h"

#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/PlainLabel.h"
#include "kit/Spinner.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace orvane::media {

// Web pages only, in this view only: no other scheme is followed and no page opens windows.
class WebPreviewPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // The kind of navigation is ignored, so typed addresses, links, forms and redirects meet the
    // same rule. Returning false drops the request without a message, which is why load checks the
    // address itself first.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return WebPreviewRules::mayNavigate(url, isMainFrame);
    }
    // Null refuses the new window, so a link that asks for its own window or tab does nothing
    // here.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

WebPreview::WebPreview(const QUrl& url, std::function<void()> onClose, QWidget* parent, Opener opener)
    : QWidget(parent)
    , m_url(url)
    , m_current(url)
    , m_onClose(std::move(onClose))
    , m_opener(opener ? std::move(opener) : Opener([](const QUrl& u) { QDesktopServices::openUrl(u); }))
    // No storage name: off the record, nothing kept on disk, gone with the preview.
    , m_profile(new QWebEngineProfile(this))
    , m_page(new WebPreviewPage(m_profile, this))
    , m_view(new QWebEngineView(this))
    , m_limit(new QTimer(this))
    , m_content(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("webPreview"));
    setMinimumSize(720, 520);
    // An unnamed profile already caches in memory. Setting it here, with the cookie policy below,
    // keeps both off the disk even if the profile were given a storage name.
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = m_page->settings();
    // Qt allows this by default. These settings belong to the page, so other web views keep
    // theirs.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // A link of an unknown scheme would otherwise go to the system opener, which starts
    // whatever program claims it.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    m_view->setPage(m_page);

    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(9);
    auto* close = new kit::IconButton(kit::Symbol::XMark, 26, 12, kit::colors::textSecondary(), bar);
    close->setObjectName(QStringLiteral("webPreview.close"));
    close->setToolTip(uiText("Close"));
    // The preview does not close itself: that is left to the callback, and without one the button
    // does nothing. The test matters because calling an empty std::function throws.
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(close);
    auto* block = new QVBoxLayout;
    block->setSpacing(1);
    m_headline = kit::plainLabel({}, 13, QFont::DemiBold, kit::colors::textPrimary(), bar);
    m_headline->setObjectName(QStringLiteral("webPreview.headline"));
    m_address = new kit::ElidedLabel(Qt::ElideMiddle, bar);
    m_address->setObjectName(QStringLiteral("webPreview.address"));
    m_address->setColor(kit::colors::textFaint());
    block->addWidget(m_headline);
    block->addWidget(m_address);
    row->addLayout(block, 1);
    row->addSpacing(8);
    m_spinner = new kit::Spinner(kit::Spinner::kSmall, bar);
    row->addWidget(m_spinner);
    auto* open = new kit::IconButton(kit::Symbol::ArrowsOutward, 26, 12, kit::colors::textSecondary(), bar);
    open->setObjectName(QStringLiteral("webPreview.open"));
    open->setToolTip(uiText("Open in your browser"));
    connect(open, &QAbstractButton::clicked, this, &WebPreview::openInBrowser);
    row->addWidget(open);
    m_bar = row;
    m_open = open;

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain QWidget paints no background of its own, so without this the palette colour set
    // below would not show.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, kit::colors::line().now());
    divider->setPalette(line);

    auto* failure = new QWidget(m_content);
    failure->setObjectName(QStringLiteral("webPreview.failure"));
    auto* column = new QVBoxLayout(failure);
    column->setSpacing(10);
    column->addStretch(1);
    auto* heading = kit::plainLabel(uiText("This page did not load"), 15, QFont::DemiBold, kit::colors::textPrimary(), failure);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    m_message = kit::plainLabel({}, 12, QFont::Normal, kit::colors::textSecondary(), failure);
    m_message->setObjectName(QStringLiteral("webPreview.message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(380);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* again = new kit::OrvaneButton(uiText("Try again"), kit::ButtonRole::Secondary, failure);
    again->setObjectName(QStringLiteral("webPreview.tryAgain"));
    connect(again, &QAbstractButton::clicked, this, &WebPreview::reload);
    auto* outside = new kit::OrvaneButton(uiText("Open in your browser"), kit::ButtonRole::Secondary, failure);
    connect(outside, &QAbstractButton::clicked, this, &WebPreview::openInBrowser);
    buttons->addWidget(again);
    buttons->addWidget(outside);
    buttons->addStretch(1);
    column->addSpacing(2);
    column->addLayout(buttons);
    column->addStretch(1);
    // The order of these two calls counts: syncTexts picks the view as index 0 and the failure
    // panel as index 1.
    m_content->addWidget(m_view);
    m_content->addWidget(failure);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(divider);
    layout->addWidget(m_content, 1);

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { setPhase(WebPreviewPhase::Loading); });
    // Addresses such as about:blank are passed over, so m_current keeps the last web address for
    // the retry and the outside browser.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& u) {
        if (!u.isEmpty() && WebPreviewRules::isWebAddress(u)) {
            m_current = u;
            syncTexts();
        }
    });
    // Judges only how a load ended. Its start is handled by loadStarted above, and a stopped load
    // keeps the phase and message it has.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_limit->stop();
            // A redirect may have led elsewhere, and the title test below compares with m_current,
            // so the address is brought up to date first.
            if (WebPreviewRules::isWebAddress(info.url()))
                m_current = info.url();
            // The test below covers both forms such a title can take. For host h and path /a,
            // RemoveScheme leaves "//h/a", and mid(2) cuts the two slashes to give "h/a".
            m_title = m_page->title();
            // A page without a title shows its address as the title; that is no title.
            if (m_title == m_current.toString() || m_title == m_current.toString(QUrl::RemoveScheme).mid(2))
                m_title.clear();
            setPhase(WebPreviewPhase::Shown);
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // Returns before the timer is stopped, so the limit goes on for the navigation that
            // took over.
            if (WebPreviewRules::isAbortedLoad(info.errorCode()))
                return;
            m_limit->stop();
            setPhase(WebPreviewPhase::Failed, info.errorString());
            return;
        }
    });
    m_limit->setSingleShot(true);
    // The timer counts in milliseconds, so 60 seconds become 60000.
    m_limit->setInterval(WebPreviewRules::kLoadSeconds * 1000);
    connect(m_limit, &QTimer::timeout, this, [this] {
        // The page is stopped first, so that a late answer does not replace the failure panel. If
        // the stop is reported as stopped or aborted, the handler above ignores it and the
        // time-out message stays.
        m_page->triggerAction(QWebEnginePage::Stop);
        setPhase(WebPreviewPhase::Failed, uiText("The page did not answer in time"));
    });

    // This comes last because setPhase and syncTexts use the widgets made above, and the signals
    // must be connected before the page starts. No outside code can be connected to phaseChanged
    // yet, so a change made here goes unheard.
    syncTexts();
    load(m_url);
}

WebPreview::~WebPreview()
{
    // The page goes before its profile.
    m_view->setPage(nullptr);
    // Both are children of this widget, and leaving them to QObject could delete the profile
    // first, which Qt does not allow while a page still uses it. The view does not own the page,
    // so it is deleted here by hand.
    delete m_page;
    m_page = nullptr;
}

// A refused address goes straight to the failure panel: neither the timer nor the page is started.
// Each accepted call starts the limit again from its full length.
void WebPreview::load(const QUrl& url)
{
    if (!WebPreviewRules::isWebAddress(url)) {
        setPhase(WebPreviewPhase::Failed, uiText("Only web addresses open here"));
        return;
    }
    setPhase(WebPreviewPhase::Loading);
    m_limit->start();
    m_page->load(url);
}

// Takes ownership of the button and places it just before the open button. The former one is
// deleted first, so the same button must not be passed twice; null only removes it.
void WebPreview::setPhoneHandoff(QWidget* button)
{
    delete m_handoff;
    m_handoff = button;
    if (!button)
        return;
    button->setParent(m_open->parentWidget());
    m_bar->insertWidget(m_bar->indexOf(m_open), button);
    // Changing the parent hides a widget, so it has to be shown again.
    button->show();
}

// Loads the address the page had reached, not the one the preview was opened with.
void WebPreview::reload()
{
    load(m_current);
}

void WebPreview::openInBrowser()
{
    // m_current starts as the address given to the constructor, which may be of any scheme, so it
    // is checked before it leaves the application.
    if (WebPreviewRules::isWebAddress(m_current))
        m_opener(m_current);
}

void WebPreview::setPhase(WebPreviewPhase phase, const QString& failure)
{
    // load sets Loading and the page's loadStarted sets it again. The second call changes nothing,
    // so listeners get one phaseChanged, but the texts are still refreshed because the title or
    // address may have changed.
    if (m_phase == phase && m_failure == failure) {
        syncTexts();
        return;
    }
    m_phase = phase;
    m_failure = failure;
    // The widgets are updated before the signal, so a listener finds them in step with the new
    // phase.
    syncTexts();
    emit phaseChanged();
}

void WebPreview::syncTexts()
{
    m_headline->setText(headline());
    m_address->setText(m_current.toString(QUrl::FullyEncoded));
    m_spinner->setVisible(m_phase == WebPreviewPhase::Loading);
    m_message->setText(m_failure);
    m_content->setCurrentIndex(m_phase == WebPreviewPhase::Failed ? 1 : 0);
}

} // namespace orvane::media
