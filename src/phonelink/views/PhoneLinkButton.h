#pragma once

#include "phonelink/views/PhoneLinkPanel.h"

#include <QPointer>
#include <QWidget>

namespace orvane::kit {
class IconButton;
}

namespace orvane {

// The toolbar's phone link button: its glyph and dot say whether a phone is connected, none
// is, or the link failed; a click opens the panel under it. Main thread only.
class PhoneLinkButton final : public QWidget {
    Q_OBJECT

public:
    PhoneLinkButton(MobileLink& link, PhoneLinkPanel::PostToast postToast, QWidget* parent = nullptr);
    ~PhoneLinkButton() override;

    void setOpen(bool open);
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] PhoneLinkPanel* panel() const { return m_panel; }
    [[nodiscard]] kit::IconButton* button() const { return m_button; }
    void refresh();

private:
    MobileLink& m_link;
    kit::IconButton* m_button = nullptr;
    QWidget* m_popup = nullptr;
    QWidget* m_dot = nullptr;
    QPointer<PhoneLinkPanel> m_panel;
    MobileLink::Status::Kind m_kind = MobileLink::Status::Kind::Idle;
};

} // namespace orvane
