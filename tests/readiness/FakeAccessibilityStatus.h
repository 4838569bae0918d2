#pragma once

#include <QObject>

namespace orvane::test {

// The AT-SPI bus launcher's status object, as a desktop session serves it.
class FakeAccessibilityStatus final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)

public:
    explicit FakeAccessibilityStatus(bool enabled)
        : m_enabled(enabled)
    {
    }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled;
};

} // namespace orvane::test
