#pragma once

#include "kit/Cards.h"

class QVBoxLayout;

namespace orvane {

// One block of the settings window: a card drawn as the kit's panel, with an upper-case heading, an optional
// control at the right of the heading, a hairline, and the block's content as the caller lays
// it out (the block adds no padding around it).
class SettingsSection final : public kit::Card {
    Q_OBJECT
public:
    // `trailing` may be none; `content` is laid in as it is.
    SettingsSection(const QString& title, QWidget* trailing, QWidget* content, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};

} // namespace orvane
