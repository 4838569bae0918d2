#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>

#include <optional>

class QFrame;

namespace orvane {

class PipelineChoicePanel;
class PipelinePickerServices;
class PipelinePickerState;

// The capsule in a chat's control row that names the pipeline the chat's messages go
// through, in the danger colour when that pipeline cannot run. A click opens the choice
// panel above it. Main thread only; `services` outlive it.
class PipelinePicker final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PipelinePicker(PipelinePickerServices& services, QWidget* parent = nullptr);
    ~PipelinePicker() override;

    // The product's open chat; none while it has none.
    void setChat(std::optional<QUuid> chatID);
    [[nodiscard]] PipelinePickerState& state() const { return *m_state; }
    // The open choice panel, or null.
    [[nodiscard]] PipelineChoicePanel* panel() const;
    [[nodiscard]] QColor ink() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void refresh();
    void showPanel(bool open);

    PipelinePickerState* m_state;
    QPointer<QFrame> m_popup;
    QPointer<PipelineChoicePanel> m_panel;
    bool m_hovering = false;
};

} // namespace orvane
