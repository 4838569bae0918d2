#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane::platform {

// The application's own login item: whether it opens when the user logs in, and the switch.
// Tests hand in a double. Main thread only.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    [[nodiscard]] virtual bool enabled() const = 0;
    // None when done, else the failure as the system words it.
    [[nodiscard]] virtual std::optional<QString> setEnabled(bool on) = 0;
};

// The freedesktop autostart entry "<config home>/autostart/<id>.desktop" (the config home is
// $XDG_CONFIG_HOME, else ~/.config). It counts as on while it exists and neither hides
// itself ("Hidden=true") nor is switched off by the desktop ("X-GNOME-Autostart-enabled=false").
// Switching on writes the whole entry atomically; switching off removes it.
class AutostartEntry final : public LoginItem {
public:
    // The running executable and the user's config home when empty.
    explicit AutostartEntry(QString executable = {}, QString configHome = {});

    static constexpr const char* kEntryName = "orvane.desktop";

    [[nodiscard]] QString path() const;
    [[nodiscard]] bool enabled() const override;
    [[nodiscard]] std::optional<QString> setEnabled(bool on) override;

    // The entry's whole text for an executable.
    [[nodiscard]] static QByteArray entryText(const QString& executable);
    // One argument of an Exec line by the Desktop Entry rules: quoted when it holds a reserved
    // character, '"', '`', '$' and '\' escaped inside the quotes, '%' doubled, and then the
    // string escapes of a key's value (backslash, line breaks, tab).
    [[nodiscard]] static QString execArgument(const QString& argument);
    // Whether an entry's text says it starts: not hidden, not switched off.
    [[nodiscard]] static bool entryStarts(const QByteArray& text);

private:
    QString m_executable;
    QString m_configHome;
};

} // namespace orvane::platform
