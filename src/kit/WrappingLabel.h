#pragma once

#include <QLabel>

namespace orvane::kit {

// A plain text label that wraps only when short of room. It asks for its text's width on
// one line, so a layout gives it the room there is; below that it wraps onto as many lines as
// the text needs. (QLabel's own word wrap asks for a fraction of eighty characters, and a
// short status stands in a narrow column beside empty room.) Main thread only.
class WrappingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
};

} // namespace orvane::kit
