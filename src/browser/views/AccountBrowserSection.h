#pragma once

#include "browser/AccountBrowser.h"
#include "kit/Theme.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvane::kit {
class OrvaneButton;
}

namespace orvane {

// Paints the status line's dot in one of the section's colours.
class BrowserStatusDot final : public QWidget {
    Q_OBJECT
public:
    explicit BrowserStatusDot(QWidget* parent = nullptr);
    void setColor(kit::ThemeColor color);
    [[nodiscard]] QSize sizeHint() const override { return {7, 7}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeColor m_color;
};

// The section of the application's own browser: its state, a run's pending request to sign
// in, the kept sites with their "Without me" switches, adding a site, signing in, and taking
// the browser back from the runs. Every change goes through the service; the section keeps
// only what is typed, the last refusal and the pending "take the browser back" question.
class AccountBrowserSection final : public QWidget {
    Q_OBJECT
public:
    explicit AccountBrowserSection(AccountBrowser& browser, QWidget* parent = nullptr);

    [[nodiscard]] static QString statusText(const AccountBrowser& browser);
    [[nodiscard]] static kit::ThemeColor statusColor(const AccountBrowser& browser);
    // The runs holding the browser, each title in curly quotes, as a list of the locale.
    [[nodiscard]] static QString holderNames(const AccountBrowser& browser);

    // The parts a test reaches.
    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] kit::OrvaneButton* addButton() const { return m_add; }
    [[nodiscard]] QLabel* problemLine() const { return m_problem; }
    [[nodiscard]] QLabel* sandboxNote() const { return m_sandboxNote; }
    [[nodiscard]] QMessageBox* takingQuestion() const { return m_question; }

    // Signs in to the site (none: a blank page), asking first while runs hold the browser
    // unless `force`.
    void signIn(const std::optional<BrowserSite>& site, bool force);
    void addTypedSite();

private:
    void refresh();
    void rebuildRequest();
    void rebuildSites();
    [[nodiscard]] QWidget* siteRow(const BrowserSite& site, bool last);

    AccountBrowser& m_browser;
    BrowserStatusDot* m_dot = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_sandboxNote = nullptr;
    kit::OrvaneButton* m_done = nullptr;
    kit::OrvaneButton* m_takeBack = nullptr;
    QVBoxLayout* m_requestPlace = nullptr;
    QVBoxLayout* m_sitesPlace = nullptr;
    QWidget* m_addBlock = nullptr;
    QLineEdit* m_field = nullptr;
    kit::OrvaneButton* m_add = nullptr;
    QLabel* m_problem = nullptr;
    QWidget* m_keepAlive = nullptr;
    kit::OrvaneButton* m_check = nullptr;
    QPointer<QMessageBox> m_question;
    // What the request row and the sites card show now: rebuilt only when it changes.
    std::optional<std::pair<AccountBrowser::SignInRequest, bool>> m_shownRequest;
    std::optional<std::pair<std::vector<BrowserSite>, bool>> m_shownSites;
};

} // namespace orvane
