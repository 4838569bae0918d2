#pragma once

#include "chat/find/FoldedByDefault.h"
#include "chat/views/entries/EntryOperations.h"
#include "model/chat/ConversationBlock.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace orvane {

class MarkdownProse;

namespace kit {
class Spinner;
}

// One worker step: a status mark, the step's phrase, the object it worked on and, for a
// failed step, what went wrong. A running step's dot fades in and out while motion is on.
class ActivityBlock final : public QWidget {
    Q_OBJECT
public:
    explicit ActivityBlock(const BlockActivity& step, QWidget* parent = nullptr);
    ~ActivityBlock() override;
    void setStep(const BlockActivity& step);
    [[nodiscard]] const BlockActivity& step() const { return m_step; }
    [[nodiscard]] bool pulsing() const;
    // The words shown: the phrase, and the object apart from it (elided in its middle).
    [[nodiscard]] QString phraseText() const;
    [[nodiscard]] QString objectText() const;
    // The widget that draws them.
    [[nodiscard]] QWidget* wordsView() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Mark;
    class Words;
    void refresh();
    void makeDetail();

    BlockActivity m_step;
    std::unique_ptr<Mark> m_mark;
    Words* m_words;
    // Made with the first failed or unknown outcome: most steps end well.
    QLabel* m_detail = nullptr;
};

// A markdown block as prose, with the chat's report folders as file roots, web links in the
// preview and the marks of find.
class MarkdownBlock final : public QWidget {
    Q_OBJECT
public:
    MarkdownBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    // `growing`: the text is still streaming in (see MarkdownProse::setGrowth).
    void setBlock(const QString& text, const std::optional<QUuid>& entryID, const std::optional<QString>& blockID,
                  const std::optional<QUuid>& productID, const std::optional<QUuid>& chatID, bool growing = false);
    [[nodiscard]] MarkdownProse* prose() const { return m_prose; }

private:
    EntryEnvironment m_environment;
    MarkdownProse* m_prose;
};

// Another agent asked for advice: a card whose header says who was asked and whether the
// answer came, and which opens to show the answer word for word (also while find's active
// hit lies in it, unless the user folded it against that hit).
class ConsultBlock final : public QWidget {
    Q_OBJECT
public:
    struct Input {
        BlockActivity activity;
        QString answer;
        std::optional<QString> blockID;
        std::optional<QUuid> entryID;
        std::optional<QUuid> productID;
        std::optional<QUuid> chatID;
    };

    ConsultBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setInput(const Input& input);

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool answered() const;
    [[nodiscard]] const FoldedByDefault& fold() const { return m_fold; }
    [[nodiscard]] QAbstractButton* header() const;
    [[nodiscard]] MarkdownProse* answerView() const { return m_answer; }
    // Pieces between line feeds, empty ones left out.
    [[nodiscard]] static qsizetype lineCount(const QString& answer);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Header;
    void toggle();
    void refresh();
    [[nodiscard]] bool findHere() const;

    EntryEnvironment m_environment;
    Input m_input;
    FoldedByDefault m_fold;
    bool m_wasFindHere = false;
    bool m_shown = false;
    Header* m_header;
    MarkdownProse* m_answer;
};

// Blocks drawn by views that are not in this folder (files, galleries, errors, unknown
// kinds): their text as plain text, so nothing an agent wrote is lost or interpreted.
class PlainBlock final : public QWidget {
    Q_OBJECT
public:
    explicit PlainBlock(QWidget* parent = nullptr);
    void setBlock(const ConversationBlock& block);

private:
    QLabel* m_text;
};

} // namespace orvane
