#pragma once

#include "automations/views/list/AutomationsList.h"

#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;

namespace orvane::kit {
class EasedValue;
class Switch;
}

namespace orvane {

class AutomationResultStrip;
namespace automationlist {
class RunNowButton;
} // namespace automationlist

// One automation in a product's panel: its on/off switch, the summary (name, what starts
// it and in which folder, the status line, the strip of recent runs) that opens the
// automation, and Run now. A row stands for one automation id and is filled again from the
// store on every change, keeping its hover. Main thread only.
class AutomationRow final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QUuid&)> open;
        std::function<void(const QUuid&, bool on)> setEnabled;
        // Run now is hidden while there is none.
        std::function<void(const QUuid&)> runNow;
    };

    AutomationRow(const Automation& automation, const AutomationsList& list, Actions actions, QWidget* parent = nullptr);

    [[nodiscard]] const QUuid& automationID() const { return m_id; }
    void fill(const Automation& automation, const AutomationsList& list);
    // The same in the words of the refresh filling every row.
    void fill(const Automation& automation, const AutomationsList& list, const AutomationPresentation& words);

    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] kit::Switch* enabledSwitch() const { return m_switch; }
    [[nodiscard]] QAbstractButton* summary() const { return m_summary; }
    [[nodiscard]] automationlist::RunNowButton* runNowButton() const { return m_runNow; }
    [[nodiscard]] QLabel* nameLabel() const { return m_name; }
    [[nodiscard]] QLabel* triggerLabel() const { return m_trigger; }
    [[nodiscard]] QLabel* statusLabel() const { return m_status; }
    [[nodiscard]] AutomationResultStrip* strip() const { return m_strip; }
    // The run now button's opacity: full while hovered.
    [[nodiscard]] qreal runNowOpacity() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elide();

    QUuid m_id;
    Actions m_actions;
    bool m_hovering = false;
    kit::EasedValue* m_hover;
    kit::Switch* m_switch;
    QAbstractButton* m_summary;
    QLabel* m_name;
    QLabel* m_trigger;
    QLabel* m_status;
    AutomationResultStrip* m_strip;
    automationlist::RunNowButton* m_runNow;
    QGraphicsOpacityEffect* m_runNowOpacity;
    QString m_fullName;
    QString m_fullTrigger;
    // The last elision of each label, for the text, width and font it was made for.
    struct ElidedText {
        QString full;
        int width = -1;
        QFont font;
        QString shown;
    };
    ElidedText m_elidedName;
    ElidedText m_elidedTrigger;
};

} // namespace orvane
