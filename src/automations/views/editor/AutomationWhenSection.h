#pragma once

#include "automations/draft/AutomationEditing.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

namespace orvane {

class DayChip;
class EditorViewServices;
class FittingPicker;

// The editor's "When": a schedule, something watched for a change, an event on this computer,
// or by hand, each with its own page. Its controls write the draft of the `AutomationEditing`
// it is built over. Main thread only.
class AutomationWhenSection final : public QWidget {
    Q_OBJECT
public:
    AutomationWhenSection(AutomationEditing& editing, EditorViewServices& services, QWidget* parent = nullptr);

    // The draft's values into the fields.
    void fill();
    // What follows the draft: the page shown, the rows of the cadence, the day chips, the next runs.
    void sync();
    // The field that shows a draft's field, none for one outside this section.
    [[nodiscard]] QWidget* fieldFor(AutomationDraft::Field field) const;

signals:
    // The user changed the draft here.
    void edited();
    // What a run would need may be other now.
    void needsChanged();
    // The watched repository may be another one now.
    void watchedRepositoryChanged();

private:
    QWidget* buildSchedule(QWidget* parent);
    QWidget* buildWatch(QWidget* parent);
    QWidget* buildEvent(QWidget* parent);
    QWidget* pathRow(QLineEdit*& field, const QString& placeholder, QWidget* parent);

    AutomationEditing& m_editing;
    EditorViewServices& m_services;
    bool m_filling = false;

    FittingPicker* m_whenPicker = nullptr;
    QStackedWidget* m_whenPages = nullptr;
    QComboBox* m_cadence = nullptr;
    QWidget* m_atLabel = nullptr;
    QTimeEdit* m_time = nullptr;
    QSpinBox* m_everyHours = nullptr;
    QLabel* m_everyHoursText = nullptr;
    QWidget* m_onDayLabel = nullptr;
    QSpinBox* m_monthDay = nullptr;
    QWidget* m_dayRow = nullptr;
    QList<DayChip*> m_dayChips;
    QCheckBox* m_waitAway = nullptr;
    QLabel* m_nextRuns = nullptr;
    QComboBox* m_watchKind = nullptr;
    QStackedWidget* m_watchPages = nullptr;
    QLineEdit* m_repoPath = nullptr;
    QLineEdit* m_watchBranch = nullptr;
    QLineEdit* m_feedURL = nullptr;
    QLineEdit* m_hfAuthor = nullptr;
    QLineEdit* m_hfSearch = nullptr;
    QLineEdit* m_pageURL = nullptr;
    QComboBox* m_interval = nullptr;
    QComboBox* m_eventKind = nullptr;
    QStackedWidget* m_eventPages = nullptr;
    QLineEdit* m_mailFrom = nullptr;
    QLineEdit* m_mailSubject = nullptr;
    QLineEdit* m_watchFolder = nullptr;
    QLineEdit* m_meetingTitle = nullptr;
};

} // namespace orvane
