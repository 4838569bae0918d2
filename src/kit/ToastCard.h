#pragma once

#include "core/ToastMessage.h"

#include <QFrame>
#include <QPointer>
#include <QUuid>

#include <functional>

class QLabel;
class QScrollArea;
class QTimer;
class QHBoxLayout;

namespace orvane::kit {

class IconButton;
class OrvaneButton;
class ToastKindMark;
class CapsuleLabel;

// How long a card waits before it goes by itself, and how long "Copied" shows. Tests
// shorten them.
struct ToastTimings {
    int dismissAfterMs = 4000;
    int copiedForMs = 1500;
};

// The words a card derives from its notice.
namespace toastwords {
[[nodiscard]] QString headline(const ToastMessage& toast);
[[nodiscard]] std::optional<QString> bodyText(const ToastMessage& toast);
// Title, text and detail, those present and not empty, joined by blank lines.
[[nodiscard]] QString wholeMessage(const ToastMessage& toast);
} // namespace toastwords

// One notice on screen. It keeps its widgets and flags while its notice is merged and
// updated, and removes its notice through `dismissNotice` (nothing happens without one).
class ToastCard final : public QFrame {
    Q_OBJECT
public:
    ToastCard(std::function<void(const QUuid& id)> dismissNotice, ToastMessage toast, ToastTimings timings,
              QWidget* parent = nullptr);

    void setToast(ToastMessage toast);
    [[nodiscard]] const ToastMessage& toast() const { return m_toast; }
    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] bool showsDetail() const { return m_showsDetail; }
    [[nodiscard]] bool copied() const { return m_copied; }
    // Whether the self-dismissal wait is running.
    [[nodiscard]] bool dismissalPending() const;

    void dismiss();

    static constexpr int kWidth = 368;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void restyle();
    void setHovering(bool hovering);
    void rearmDismissal();
    void copyWholeMessage();

    std::function<void(const QUuid& id)> m_dismissNotice;
    ToastMessage m_toast;
    ToastTimings m_timings;
    bool m_hovering = false;
    bool m_showsDetail = false;
    bool m_copied = false;
    bool m_announced = false;
    QString m_timerKey;

    ToastKindMark* m_mark;
    QLabel* m_headline;
    CapsuleLabel* m_badge;
    QLabel* m_body;
    IconButton* m_close;
    QWidget* m_detailBox;
    QScrollArea* m_detailScroll;
    QLabel* m_detailText;
    QWidget* m_actionRow;
    QHBoxLayout* m_actionButtons;
    OrvaneButton* m_detailsButton;
    OrvaneButton* m_copyButton;
    QTimer* m_dismissTimer;
    QTimer* m_copiedTimer;
};

} // namespace orvane::kit
