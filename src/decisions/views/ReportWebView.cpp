#include "decisions/views/ReportWebView.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "decisions/views/ReportViewerServices.h"
#include "engine/process/Background.h"
#include "kit/PlainLabel.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcReportWeb, "orvane.report-view")

namespace orvane {

namespace {

// Far more than a report page or a picture in it; a 5 MB page is an ordinary large report.
constexpr qint64 kMaxServedBytes = qint64(64) * 1024 * 1024;
// How long a click or key press lets a link go out (the web's own transient activation).
constexpr std::chrono::seconds kActivationSpan{5};

bool reportWebIsExternal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

void registerReportSchemeEarly()
{
    ReportWebView::registerScheme();
    // The web view's compositor shares the application's contexts; it must be said before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium will not start its sandbox as root (containers, CI): without this no page shows.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerReportSchemeEarly)

// Serves the report's folder and nothing else. The path of a request is taken under the
// folder; what it names must still lie inside the folder once links are followed, and be a
// regular file of bounded size, read off the main thread.
class ReportSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setFolder(const QString& folder) { m_folder = folder; }

    // The file a page address names; none outside the folder.
    [[nodiscard]] static std::optional<QString> fileOf(const QUrl& url, const QString& folder)
    {
        if (folder.isEmpty() || url.scheme() != QLatin1String(ReportWebView::kScheme)
            || url.host() != QLatin1String(ReportWebView::kHost))
            return std::nullopt;
        const QString relative = QDir::cleanPath(url.path(QUrl::FullyDecoded));
        if (relative.isEmpty() || relative == QLatin1String("/") || relative.startsWith(QLatin1String("/..")))
            return std::nullopt;
        const QString path = QDir::cleanPath(folder + relative);
        const QString resolved = FilePaths::resolvedExisting(path);
        if (!FilePaths::isInside(resolved, folder, FilePaths::FolderItself::Outside))
            return std::nullopt;
        return resolved;
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const std::optional<QString> file = fileOf(job->requestUrl(), m_folder);
        if (!file) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString type = QMimeDatabase().mimeTypeForFile(*file, QMimeDatabase::MatchExtension).name();
        runInBackground(
            nullptr, job, [path = *file] { return BoundedFile::read(path, kMaxServedBytes); },
            [job, type](const std::optional<QByteArray>& bytes) {
                if (!bytes) {
                    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                    return;
                }
                auto* buffer = new QBuffer(job);
                buffer->setData(*bytes);
                buffer->open(QIODevice::ReadOnly);
                job->reply(type.toUtf8(), buffer);
            });
    }

private:
    QString m_folder;
};

// Every request of the page that is not for the folder's own scheme is refused: web
// addresses, other local files, sockets. Links the user clicks never get here: they are
// decided before, and go to the desktop.
class ReportRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme().toLower();
        const bool own = scheme == QLatin1String(ReportWebView::kScheme) && url.host() == QLatin1String(ReportWebView::kHost);
        const bool inline_ = scheme == QLatin1String("data") || scheme == QLatin1String("blob");
        if (!own && !inline_) {
            qCDebug(lcReportWeb) << "refused a request of the report page";
            info.block(true);
        }
    }
};

// The page: navigations are decided by the view's rule, and no window is ever made.
class ReportWebPage final : public QWebEnginePage {
public:
    ReportWebPage(QWebEngineProfile* profile, ReportWebView& owner)
        : QWebEnginePage(profile, &owner)
        , m_owner(owner)
    {
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            // Never opened here; a web address the user asked for goes to the desktop.
            (void)m_owner.decide(request.requestedUrl(), request.isUserInitiated());
        });
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override
    {
        return m_owner.decide(url, type == NavigationTypeLinkClicked) == ReportWebView::Fate::InView;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    ReportWebView& m_owner;
};

void ReportWebView::registerScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Secure: it may use what secure pages may; CORS: its scripts may fetch the folder's own
    // files. Not local: a local page could read no file of its own folder once local pages
    // may read no local file; the request guard keeps it from everything else instead.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

ReportWebView::ReportWebView(ReportViewerServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_activation(QDeadlineTimer(0))
    , m_handler(std::make_unique<ReportSchemeHandler>())
    , m_guard(std::make_unique<ReportRequestGuard>())
    , m_profile(new QWebEngineProfile(this))
    , m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("decisions.report"));
    // Off the record (no storage name): nothing the page does is kept on disk.
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->setUrlRequestInterceptor(m_guard.get());
    m_profile->installUrlSchemeHandler(kScheme, m_handler.get());

    auto* page = new ReportWebPage(m_profile, *this);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // A mail link the user clicks is asked of the link rule like any other, which hands it
    // out itself (and refuses to let the engine open it a second time); scripts get none.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    // A page that paints no background of its own is white, as in a browser: here the
    // engine has no colour for past the page's edges alone, and a clear page would lay the
    // report on the viewer's grey.
    page->setBackgroundColor(Qt::white);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    watchInput(m_view);

    // Over the page while it loads: a spinner and the words, on the page's own white.
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("report.loading"));
    m_loading->setAutoFillBackground(true);
    QPalette white = m_loading->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_loading->setPalette(white);
    auto* note = new QHBoxLayout(m_loading);
    note->setSpacing(8);
    note->addStretch(1);
    note->addWidget(new kit::Spinner(kit::Spinner::kSmall, m_loading), 0, Qt::AlignVCenter);
    // The page is white in either appearance: the words stay dark on it.
    static const kit::ThemeColor onWhite = kit::ThemeColor::perAppearance(0x626268, 1, 0x626268, 1);
    QLabel* words = kit::plainLabel(uiText("Loading the report…"), 12, QFont::Normal, onWhite, m_loading);
    words->setObjectName(QStringLiteral("report.loadingWords"));
    note->addWidget(words, 0, Qt::AlignVCenter);
    note->addStretch(1);
    m_loading->hide();
    connect(page, &QWebEnginePage::loadFinished, this, [this] { m_loading->hide(); });
    QTimer::singleShot(0, this, &ReportWebView::made);
}

bool ReportWebView::showsLoading() const
{
    return m_loading->isVisibleTo(this);
}

void ReportWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_loading->setGeometry(rect());
}

ReportWebView::~ReportWebView()
{
    // The page before its profile, and both before the handler and the guard they use. The
    // page is this view's child, not the web view's.
    QWebEnginePage* shown = m_view->page();
    delete m_view;
    delete shown;
    delete m_profile;
}

QWebEnginePage* ReportWebView::page() const
{
    return m_view->page();
}

ReportWebView::Fate ReportWebView::fateOf(const QUrl& url, bool userClicked, const QString& host)
{
    if (reportWebIsExternal(url))
        return userClicked ? Fate::Outside : Fate::Refused;
    if (url.scheme() == QLatin1String(kScheme) && url.host() == host)
        return Fate::InView;
    // Other local files, other schemes: nothing.
    return Fate::Refused;
}

ReportWebView::Fate ReportWebView::decide(const QUrl& url, bool linkClicked)
{
    const bool userClicked = linkClicked && !m_activation.hasExpired();
    // One click, one navigation: what a page's script does after it is its own.
    if (userClicked)
        m_activation = QDeadlineTimer(0);
    Fate fate = fateOf(url, userClicked);
    if (fate == Fate::InView && !ReportSchemeHandler::fileOf(url, m_folder))
        fate = Fate::Refused;
    if (fate == Fate::Outside)
        m_services.openExternal(url);
    emit navigationDecided(url, fate);
    return fate;
}

QUrl ReportWebView::pageUrl(const QString& path) const
{
    const QString cleaned = QDir::cleanPath(path);
    if (m_folder.isEmpty() || !FilePaths::isInside(cleaned, m_folder, FilePaths::FolderItself::Outside))
        return {};
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(QLatin1Char('/') + QDir(m_folder).relativeFilePath(cleaned));
    return url;
}

void ReportWebView::showReport(const QUrl& fileUrl)
{
    const QString wanted = QDir::cleanPath(fileUrl.toLocalFile());
    const QFileInfo info(wanted);
    const QString folder = FilePaths::resolvedExisting(info.absolutePath());
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + info.fileName());
    if (m_loads > 0 && folder == m_folder && file == m_file) {
        // An anchor of the report is still the report: only another page brings it back.
        QUrl shown = page()->url();
        shown.setFragment(QString());
        if (shown == pageUrl(m_file))
            return;
    }
    m_report = fileUrl;
    m_folder = folder;
    m_file = file;
    m_handler->setFolder(m_folder);
    load();
}

void ReportWebView::load()
{
    ++m_loads;
    m_loading->setGeometry(rect());
    m_loading->show();
    m_loading->raise();
    page()->load(pageUrl(m_file));
}

void ReportWebView::watchInput(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watchInput(child);
    }
}

bool ReportWebView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The web engine puts its input widget in after the first load.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType())
            watchInput(child);
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        m_activation = QDeadlineTimer(kActivationSpan);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
