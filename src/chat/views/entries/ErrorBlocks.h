#pragma once

#include "chat/find/FoldedByDefault.h"
#include "chat/views/entries/EntryOperations.h"

#include <QAbstractButton>
#include <QFrame>
#include <QTextEdit>
#include <QTextLayout>

class QLabel;

namespace orvane {

namespace kit {
class OrvaneButton;
}

// Selectable plain text with find's marks laid over it as formats; as tall as its text.
class MarkedText final : public QTextEdit {
    Q_OBJECT
public:
    MarkedText(qreal size, bool monospaced, QWidget* parent = nullptr);
    void setMarkedText(const QString& text, const QList<QTextLayout::FormatRange>& marks);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
};

// An error of the agent's turn on a red-tinted card; its text verbatim and selectable.
class ErrorBlock final : public QFrame {
    Q_OBJECT
public:
    ErrorBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setBlock(const QString& text, const std::optional<QString>& blockID, const std::optional<QUuid>& entryID);
    [[nodiscard]] MarkedText* textView() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EntryEnvironment m_environment;
    MarkedText* m_text;
};

// A block of a kind this version does not know: one line saying so, and its raw text behind
// "Show", with "Copy". Opens by itself while find's active hit lies in it.
class UnknownBlock final : public QFrame {
    Q_OBJECT
public:
    UnknownBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setBlock(const ConversationBlock& block, const std::optional<QUuid>& entryID);

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] const FoldedByDefault& fold() const { return m_fold; }
    [[nodiscard]] QAbstractButton* toggleButton() const;
    [[nodiscard]] QAbstractButton* copyButton() const;
    [[nodiscard]] MarkedText* textView() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    [[nodiscard]] bool findHere() const;

    EntryEnvironment m_environment;
    ConversationBlock m_block;
    std::optional<QUuid> m_entryID;
    FoldedByDefault m_fold;
    bool m_shown = false;
    bool m_wasFindHere = false;
    kit::OrvaneButton* m_toggle;
    kit::OrvaneButton* m_copy;
    MarkedText* m_text;
};

} // namespace orvane
