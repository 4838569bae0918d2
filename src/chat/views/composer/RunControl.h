#pragma once

#include "chat/controls/RunTitles.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include <QComboBox>
class QLabel;
class QVBoxLayout;

namespace orvane {

class ChatModel;

// The stepped depth slider: one stop per level, dragged or stepped through its accessible
// increment and decrement. Main thread only.
class EffortSlider final : public QWidget {
    Q_OBJECT
public:
    EffortSlider(int count, int index, QString label, std::function<void(int)> change, int height = 22,
                 QWidget* parent = nullptr);

    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] const QString& label() const { return m_label; }
    [[nodiscard]] EffortSteps steps() const { return {m_count, double(width()), double(height())}; }
    void increment();
    void decrement();
    [[nodiscard]] QSize sizeHint() const override { return {150, m_height}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void dragTo(double x);

    int m_count;
    int m_index;
    QString m_label;
    std::function<void(int)> m_change;
    int m_height;
};

// Whether the chat has a live Claude session: its model is then fixed for the session.
enum class ClaudeSession { None, Live };

// The rows of the run control's popup: per engine of the chat mode, its model and depth.
// Every choice is written at once into the chat's run choices (or the defaults without a
// chat). Main thread only.
class RunControlPanel final : public QWidget {
    Q_OBJECT
public:
    RunControlPanel(ChatModel& model, ClaudeSession session, std::optional<QUuid> chatID, QWidget* parent = nullptr);

    // Rebuilds the rows from the model's state now.
    void rebuild();
    [[nodiscard]] EffortSlider* slider(Engine engine) const;
    [[nodiscard]] QComboBox* codexPicker() const { return m_codexPicker; }
    [[nodiscard]] int rowCount() const { return m_rows; }

private:
    ChatModel& m_model;
    ClaudeSession m_session;
    std::optional<QUuid> m_chatID;
    QVBoxLayout* m_column;
    QPointer<EffortSlider> m_claudeSlider;
    QPointer<EffortSlider> m_codexSlider;
    QPointer<QComboBox> m_codexPicker;
    int m_rows = 0;
};

// The composer's button that says what the next message runs on; a click opens the panel.
// Main thread only.
class RunControl final : public QAbstractButton {
    Q_OBJECT
public:
    RunControl(ChatModel& model, QWidget* parent = nullptr);

    void setChat(ClaudeSession session, std::optional<QUuid> chatID);
    // The label's parts as drawn, for a reader of the screen: per engine its model and depth.
    [[nodiscard]] QStringList shownTexts() const;
    [[nodiscard]] RunControlPanel* panel() const { return m_panel; }
    void openPanel();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();
    [[nodiscard]] ChatEngineMode mode() const;

    ChatModel& m_model;
    ClaudeSession m_session = ClaudeSession::None;
    std::optional<QUuid> m_chatID;
    bool m_hovering = false;
    QPointer<QWidget> m_popup;
    QPointer<RunControlPanel> m_panel;
};

} // namespace orvane
