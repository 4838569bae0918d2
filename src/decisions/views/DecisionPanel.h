#pragma once

#include <QDialog>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace orvane {

class DecisionDesk;
class DecisionPanelState;

namespace kit {
class OrvaneButton;
class IconButton;
class LazyColumn;
} // namespace kit

// A plain text field that grows with its text, wrapped lines counted, between a least and a
// most number of lines; past the most it scrolls.
class GrowingTextField final : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextField(int minLines, int maxLines, const QString& placeholder, QWidget* parent = nullptr);
    // Replaces the text without telling `edited`, keeping the cursor where it can.
    void showText(const QString& text);
    // The lines the text takes at the present width, at least one.
    [[nodiscard]] int textLines() const;
    // The lines the field shows now: the text's lines held between the least and the most.
    [[nodiscard]] int shownLines() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user changed the text.
    void edited(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    int m_minLines;
    int m_maxLines;
    bool m_showing = false;
};

// The card of one question: its number and title, its detail, one button per option (the
// agent's advice marked with a green dot) and, where the item allows it, a comment field.
class DecisionItemCard final : public QWidget {
    Q_OBJECT
public:
    DecisionItemCard(DecisionPanelState& state, int number, const QString& itemID, QWidget* parent = nullptr);
    // Follows the answers and the open comment fields without rebuilding, so a field being
    // typed in keeps its focus and its cursor.
    void refresh();

    [[nodiscard]] const QString& itemID() const { return m_itemID; }
    [[nodiscard]] kit::OrvaneButton* optionButton(const QString& option) const { return m_options.value(option); }
    [[nodiscard]] kit::IconButton* commentButton() const { return m_commentButton; }
    [[nodiscard]] GrowingTextField* commentField() const { return m_comment; }
    [[nodiscard]] bool decided() const { return m_decided; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DecisionPanelState& m_state;
    QString m_itemID;
    QVBoxLayout* m_column = nullptr;
    QHash<QString, kit::OrvaneButton*> m_options;
    kit::IconButton* m_commentButton = nullptr;
    GrowingTextField* m_comment = nullptr;
    bool m_decided = false;
};

// The sheet that shows the message before it is sent, and the chat it goes to. It follows
// the panel while it is open: a sending from another device meanwhile disables Send. Back
// and Escape leave it; Send and Return send.
class DecisionConfirmSheet final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kMaxPreviewHeight = 360;

    DecisionConfirmSheet(DecisionPanelState& state, QWidget* parent = nullptr);
    void refresh();

    [[nodiscard]] QLabel* heading() const { return m_heading; }
    [[nodiscard]] QPlainTextEdit* preview() const { return m_preview; }
    [[nodiscard]] kit::OrvaneButton* backButton() const { return m_back; }
    [[nodiscard]] kit::OrvaneButton* sendButton() const { return m_send; }

private:
    void fitPreview();

    DecisionPanelState& m_state;
    QLabel* m_heading;
    QPlainTextEdit* m_preview;
    kit::OrvaneButton* m_back;
    kit::OrvaneButton* m_send;
};

// The side panel beside a report in which the user answers the decisions the agent left:
// one card per question, an overall comment, a footer with the last refusal, a note and
// Send; a notice when answers came from another device meanwhile. Nothing but its background
// and edge line shows when the report has no readable decisions. Main thread.
class DecisionPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;

    DecisionPanel(DecisionDesk& desk, const QString& reportPath, QWidget* parent = nullptr);
    ~DecisionPanel() override;

    [[nodiscard]] DecisionPanelState& state() const { return *m_state; }
    // Another report in the same panel.
    void setReportPath(const QString& reportPath);

    // The card of every item in order, each made now when it is not made yet: the list makes
    // a card only once its place comes near the visible part.
    [[nodiscard]] QList<DecisionItemCard*> itemCards() const;
    // The cards made so far, in order.
    [[nodiscard]] QList<DecisionItemCard*> madeItemCards() const;
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] QLabel* progressLabel() const { return m_progress; }
    [[nodiscard]] QLabel* noteLabel() const { return m_note; }
    [[nodiscard]] QLabel* problemLabel() const { return m_problem; }
    [[nodiscard]] QWidget* notice() const { return m_notice; }
    [[nodiscard]] kit::OrvaneButton* gotItButton() const { return m_gotIt; }
    [[nodiscard]] GrowingTextField* overallField() const { return m_overall; }
    [[nodiscard]] kit::OrvaneButton* sendButton() const { return m_send; }
    // The confirmation sheet while it is shown.
    [[nodiscard]] DecisionConfirmSheet* sheet() const { return m_sheet; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Coming into sight again reads the decisions file again, as opening did.
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void rebuild();
    void refresh();
    void showNotice();
    [[nodiscard]] QString structureKey() const;
    QWidget* buildNotice(QWidget* parent);
    QWidget* itemRow(qsizetype index, QWidget* parent);

    std::unique_ptr<DecisionPanelState> m_state;
    QWidget* m_body = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_progress = nullptr;
    QWidget* m_legend = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_notice = nullptr;
    kit::OrvaneButton* m_gotIt = nullptr;
    kit::LazyColumn* m_items = nullptr;
    QHash<QString, QPointer<DecisionItemCard>> m_cardOf;
    GrowingTextField* m_overall = nullptr;
    QLabel* m_problem = nullptr;
    QLabel* m_note = nullptr;
    kit::OrvaneButton* m_send = nullptr;
    QPointer<DecisionConfirmSheet> m_sheet;
    QString m_builtFor;
    // The unseen sending the notice shows; empty when none.
    QString m_noticeFor;
    bool m_appeared = false;
};

} // namespace orvane
