#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace orvane {

class AccountBrowser;
class AccountBrowserSection;

namespace kit {
class Switch;
}

// The main window's screen of the application's own browser: the one switch that turns it on
// or off (the user's setting, not the service's state), what it is for, and while the setting
// is on the section of the kept sites, made afresh each time it appears.
class BrowserScreen final : public QWidget {
    Q_OBJECT
public:
    struct Setting {
        std::function<bool()> read;
        std::function<void(bool)> write;
    };

    BrowserScreen(AccountBrowser& browser, Setting setting, QWidget* parent = nullptr);

    [[nodiscard]] kit::Switch* toggle() const { return m_switch; }
    // None while the setting is off.
    [[nodiscard]] AccountBrowserSection* section() const { return m_section; }

    static constexpr int kColumnWidth = 760;

public slots:
    // The settings changed, here or anywhere else.
    void settingChanged();

private:
    AccountBrowser& m_browser;
    Setting m_setting;
    kit::Switch* m_switch = nullptr;
    QVBoxLayout* m_column = nullptr;
    AccountBrowserSection* m_section = nullptr;
};

} // namespace orvane
