#pragma once

#include "chat/views/composer/CopyChangesSheet.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace orvane {

class WorkCopyBarServices;

namespace kit {
class ElidedLabel;
class OrvaneButton;
}

// The strip above a chat that works in a separate copy, or belongs to an automation run:
// where it works, what changed, the changes and the copy's folder. Takes no space when the
// chat has neither. Main thread only.
class WorkCopyBar final : public QFrame {
    Q_OBJECT
public:
    explicit WorkCopyBar(WorkCopyBarServices& services, QWidget* parent = nullptr);

    void setChat(std::optional<QUuid> chatID);
    // Re-reads the stores; loads the status again when the copy or the busy state changed.
    void refresh();

    [[nodiscard]] QString detailText() const;
    [[nodiscard]] bool stacked() const;
    [[nodiscard]] QPushButton* titleButton() const { return m_title; }
    [[nodiscard]] kit::OrvaneButton* changesButton() const { return m_changes; }
    [[nodiscard]] QWidget* folderButton() const { return m_folder; }
    [[nodiscard]] CopyChangesSheet* sheet() const { return m_sheet; }
    // How many times the status was asked for.
    [[nodiscard]] int statusLoads() const { return m_statusLoads; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class FolderButton;

    [[nodiscard]] std::optional<WorkCopy> liveCopy() const;
    void loadStatus();
    void applyLayout();
    void showChanges();
    void updateDetail();

    WorkCopyBarServices& m_services;
    std::optional<QUuid> m_chatID;
    std::optional<WorkCopyStatus> m_status;
    QString m_statusKey;
    QPointer<QObject> m_statusTask;
    int m_statusLoads = 0;
    QString m_detail;
    QBoxLayout* m_outer;
    QWidget* m_text;
    QWidget* m_buttons;
    QPushButton* m_title;
    kit::ElidedLabel* m_detailLabel;
    kit::OrvaneButton* m_changes;
    QWidget* m_folder;
    std::optional<QUuid> m_automationID;
    QPointer<CopyChangesSheet> m_sheet;
};

} // namespace orvane
