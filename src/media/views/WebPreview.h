#pragma once

#include "media/WebPreviewRules.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;

namespace orvane::kit {
class ElidedLabel;
class Spinner;
} // namespace orvane::kit

namespace orvane::media {

class WebPreviewPage;

// One web page in the main window, in a private profile of its own that keeps no cookies,
// cache or site data beyond the preview's life. Only web addresses are shown or handed to
// the system opener; the page reads no local files. GUI thread.
class WebPreview final : public QWidget {
    Q_OBJECT
public:
    // Opens `url` to the system's browser; tests hand in their own.
    using Opener = std::function<void(const QUrl&)>;

    WebPreview(const QUrl& url, std::function<void()> onClose, QWidget* parent = nullptr, Opener opener = {});
    ~WebPreview() override;

    [[nodiscard]] WebPreviewPhase phase() const { return m_phase; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QUrl currentUrl() const { return m_current; }
    [[nodiscard]] QString headline() const { return WebPreviewRules::headline(m_title, m_current); }
    [[nodiscard]] QWebEngineProfile* profile() const { return m_profile; }
    [[nodiscard]] QWebEngineView* view() const { return m_view; }

    // A button placed before "Open in your browser"; the preview takes it over.
    void setPhoneHandoff(QWidget* button);
    [[nodiscard]] QWidget* phoneHandoff() const { return m_handoff; }

    // "Try again": the page last committed, loaded afresh.
    void reload();
    void openInBrowser();

signals:
    void phaseChanged();

private:
    void load(const QUrl& url);
    void setPhase(WebPreviewPhase phase, const QString& failure = {});
    void syncTexts();

    QUrl m_url;
    QUrl m_current;
    QString m_title;
    WebPreviewPhase m_phase = WebPreviewPhase::Loading;
    QString m_failure;
    std::function<void()> m_onClose;
    Opener m_opener;

    QWebEngineProfile* m_profile;
    WebPreviewPage* m_page;
    QWebEngineView* m_view;
    QTimer* m_limit;
    QStackedWidget* m_content;
    QLabel* m_headline;
    kit::ElidedLabel* m_address;
    kit::Spinner* m_spinner;
    QLabel* m_message;
    QHBoxLayout* m_bar = nullptr;
    QWidget* m_open = nullptr;
    QWidget* m_handoff = nullptr;
};

} // namespace orvane::media
