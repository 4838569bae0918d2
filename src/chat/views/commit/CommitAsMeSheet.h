#pragma once

#include "chat/commit/CommitReview.h"
#include "chat/gates/HoldRecords.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;

namespace orvane {

class ChatModel;
class ChatArea;
class CommitSheetServices;

// The sheet in which the user commits a folder's changes in their own name before a held
// message is sent or a task starts. It commits nothing itself: the commit button hands the
// request and the message to the model. While open it asks the engine for a preview of the
// commit and, when the preview's scan passed with nothing like a secret, Claude for a title
// and concerns; the commit waits for that scan. Window-modal (`open()`); main thread.
class CommitAsMeSheet final : public QDialog {
    Q_OBJECT
public:
    using Factory = std::function<QDialog*(const CommitAsMeRequest&, QWidget*)>;

    CommitAsMeSheet(const CommitAsMeRequest& request, std::shared_ptr<CommitSheetServices> services,
                    QWidget* parent = nullptr, CommitSheetLimits limits = {});
    ~CommitAsMeSheet() override;

    // Sheets over the model and the chats; every sheet made shares one set of services.
    [[nodiscard]] static Factory factory(ChatModel& model, QPointer<ChatArea> chats);
    [[nodiscard]] static Factory factory(std::shared_ptr<CommitSheetServices> services, CommitSheetLimits limits = {});

    [[nodiscard]] const CommitAsMeRequest& request() const { return m_request; }
    [[nodiscard]] const CommitReview& review() const { return m_state.review; }
    [[nodiscard]] QString message() const { return m_state.message; }
    [[nodiscard]] bool edited() const { return m_edited; }
    [[nodiscard]] bool canCommit() const;

    // The commit button: hands the request on once, then closes. Nothing unless canCommit.
    void commit();

    [[nodiscard]] QPlainTextEdit* messageField() const { return m_field; }
    [[nodiscard]] QAbstractButton* commitButton() const { return m_commit; }
    [[nodiscard]] QAbstractButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] QAbstractButton* closeButton() const { return m_close; }
    // The concerns' checkbox; none unless the advice has concerns.
    [[nodiscard]] QCheckBox* acknowledgeBox() const { return m_acknowledge; }
    // The texts of the visible labels and buttons, top to bottom.
    [[nodiscard]] QStringList visibleTexts() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void startReview();
    void previewArrived(const std::optional<CommitPreview>& preview);
    void adviceArrived(const std::optional<CommitAdvisor::Advice>& advice);
    void setReview(CommitReview review);
    void setMessageText(const QString& text);
    void buildReviewBlock();
    void refreshButton();
    void fitField();

    CommitAsMeRequest m_request;
    std::shared_ptr<CommitSheetServices> m_services;
    CommitSheetLimits m_limits;
    CommitSheetState m_state;
    bool m_edited = false;
    bool m_settingText = false;
    bool m_started = false;
    // Closed or committed: answers that arrive later are dropped.
    bool m_finished = false;
    std::optional<CommitPreview> m_preview;
    QTimer* m_previewLimit;
    QTimer* m_adviceLimit;

    QPlainTextEdit* m_field;
    QWidget* m_reviewBlock;
    QVBoxLayout* m_reviewLayout;
    QCheckBox* m_acknowledge = nullptr;
    QAbstractButton* m_close;
    QAbstractButton* m_cancel;
    QAbstractButton* m_commit;
};

} // namespace orvane
