#pragma once

#include "base/Clock.h"
#include "chat/repair/RepairCard.h"
#include "chat/views/entries/EntryOperations.h"

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QLayout;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace orvane {

namespace kit {
class OrvaneButton;
}

// The card under a message whose delivery failed and that has a repair: where the repair
// stands in one line, the one or two actions of its phase, and the raw error behind "Details"
// and "Copy". Updated in place by `setRepair`, so an open error box and "Copied" survive a
// phase change; every action goes to the operations with the repair's chat.
class RepairRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 680;

    RepairRow(EntryEnvironment environment, QWidget* parent = nullptr);
    void setRepair(const ChatRepair& repair);
    [[nodiscard]] const ChatRepair& repair() const { return m_repair; }
    // The clock the elapsed time reads (the system's by default).
    void setClock(Clock clock);
    // How long "Copied" shows (1.5 s).
    void setCopiedDuration(int milliseconds) { m_copiedMilliseconds = milliseconds; }

    [[nodiscard]] QLabel* headline() const { return m_headline; }
    [[nodiscard]] QLabel* secondLine() const { return m_second; }
    [[nodiscard]] QList<kit::OrvaneButton*> actionButtons() const { return m_actions; }
    [[nodiscard]] kit::OrvaneButton* detailsButton() const { return m_details; }
    [[nodiscard]] kit::OrvaneButton* copyButton() const { return m_copy; }
    [[nodiscard]] QPlainTextEdit* detailBox() const { return m_detailBox; }
    [[nodiscard]] RepairCard::Mark mark() const { return m_look.mark; }
    [[nodiscard]] bool copied() const { return m_copied; }
    // The visible texts, top to bottom.
    [[nodiscard]] QStringList texts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class MarkView;
    void present(const ChatRepair& repair);
    void rebuildButtons();
    void tick();
    void copy();
    void perform(RepairCard::Action action);
    [[nodiscard]] bool readOnly() const;

    EntryEnvironment m_environment;
    ChatRepair m_repair;
    RepairCard::Look m_look;
    Clock m_clock;
    bool m_showsDetail = false;
    bool m_copied = false;
    int m_copiedMilliseconds = 1500;

    MarkView* m_mark;
    QLabel* m_headline;
    QLabel* m_second;
    QPlainTextEdit* m_detailBox;
    QHBoxLayout* m_controls;
    // The phase's buttons, wrapping in a narrow card.
    QWidget* m_actionsHolder = nullptr;
    QList<kit::OrvaneButton*> m_actions;
    kit::OrvaneButton* m_details;
    kit::OrvaneButton* m_copy;
    QTimer* m_ticker;
};

} // namespace orvane
