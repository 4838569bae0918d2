#pragma once

#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/QuestionCard.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace orvane {

namespace kit {
class OrvaneButton;
}
namespace cards {
class ContentButton;
}

// The answer field of a question: Return sends, Shift+Return breaks the line; it grows from
// one line to four.
class AnswerField final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AnswerField(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An agent's question to the user: why it asks, its advice, one row per option and a field
// for an answer in the user's words. The typed answer and the chosen options live as long as
// the widget, across refreshes of the entry. Once answered, the card shows its answer (the
// chosen option ticked) and takes no other.
class QuestionEntry final : public QWidget {
    Q_OBJECT
public:
    QuestionEntry(EntryEnvironment environment, QWidget* parent = nullptr);
    void setEntry(const ConversationEntry& entry);

    [[nodiscard]] AnswerField* field() const { return m_field; }
    [[nodiscard]] QAbstractButton* sendButton() const;
    // The option rows, in item order then option order.
    [[nodiscard]] QList<QAbstractButton*> optionRows() const { return m_optionRows; }
    [[nodiscard]] bool isChosen(QAbstractButton* row) const;
    [[nodiscard]] QString eyebrowText() const;
    // Visible texts of the card, top to bottom.
    [[nodiscard]] QStringList visibleTexts() const;

private:
    void rebuild();
    void send(const QString& text);
    void choose(int item, const QString& option);
    void refreshChecks();
    void refreshSend();
    [[nodiscard]] bool readOnly() const;

    EntryEnvironment m_environment;
    ConversationEntry m_entry;
    std::optional<DecisionRecord> m_record;
    QString m_headline;
    bool m_built = false;
    bool m_builtAnswered = false;
    QuestionCard::Choices m_choices;

    QWidget* m_card;
    QVBoxLayout* m_content;
    QWidget* m_dynamic = nullptr;
    AnswerField* m_field;
    kit::OrvaneButton* m_send;
    QLabel* m_answered;
    QList<QAbstractButton*> m_optionRows;
    struct RowInfo {
        int item;
        QString option;
        bool multi;
        QLabel* mark;
    };
    QHash<QAbstractButton*, RowInfo> m_rowInfo;
};

} // namespace orvane
