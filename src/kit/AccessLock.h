#pragma once

#include "model/product/ProductResource.h"

#include <QToolButton>

#include <functional>

class QAction;

namespace orvane::kit {

// The edit-access lock of a product resource: a closed lock in the attention colour when
// agents must ask before editing, an open faint lock when they may edit; a click opens the
// "Access" menu. The lock only reports the choice; the caller stores it and sets the state.
class AccessLock final : public QToolButton {
    Q_OBJECT
public:
    using Change = std::function<void(ResourceAccess)>;

    AccessLock(bool readOnly, Change change, QWidget* parent = nullptr);

    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    [[nodiscard]] QAction* canEditAction() const { return m_canEdit; }
    [[nodiscard]] QAction* askBeforeEditingAction() const { return m_askFirst; }

    [[nodiscard]] QSize sizeHint() const override { return {22, 20}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void sync();
    void choose(ResourceAccess access);

    bool m_readOnly;
    Change m_change;
    QAction* m_canEdit;
    QAction* m_askFirst;
};

} // namespace orvane::kit
