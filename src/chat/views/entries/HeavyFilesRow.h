#pragma once

#include "chat/views/entries/HoldCard.h"


class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvane {

namespace kit {
class OrvaneButton;
class Spinner;
} // namespace kit

// The files of a too-big checkpoint, one row each: name, folder, the "in git" mark and the
// size; the first `limit` files when a limit is given.
class HeavyFileList final : public QWidget {
    Q_OBJECT
public:
    explicit HeavyFileList(QWidget* parent = nullptr);
    void setFiles(const std::vector<HeavyFiles::File>& files, std::optional<int> limit);
    [[nodiscard]] int rowCount() const { return m_rows; }
    // Each shown row's texts joined with " | ", top to bottom.
    [[nodiscard]] QStringList rowTexts() const;

private:
    QVBoxLayout* m_layout;
    int m_rows = 0;
    std::vector<HeavyFiles::File> m_files;
    std::optional<int> m_limit;
    bool m_set = false;
};

// The card under a message held because its checkpoint would be too big: how big, which
// files, and the offer to leave them out by an ignore rule and send again, or to put the card
// away. Reads the chat's block at each `refresh` and shows only while it names this message;
// whether the whole list is open lasts as long as the card.
class HeavyFilesRow final : public HoldCard {
    Q_OBJECT
public:
    HeavyFilesRow(EntryEnvironment environment, const QUuid& entryID, const QUuid& chatID, QWidget* parent = nullptr);
    void refresh();

    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] QAbstractButton* leaveOutButton() const;
    [[nodiscard]] QAbstractButton* gitignoreButton() const;
    [[nodiscard]] QAbstractButton* notNowButton() const;
    [[nodiscard]] QAbstractButton* toggleButton() const;
    [[nodiscard]] HeavyFileList* fileList() const { return m_list; }
    [[nodiscard]] bool applyingShown() const;
    // The visible texts, top to bottom.
    [[nodiscard]] QStringList texts() const;

private:
    void answer(EngineCommands::HeavyRuleFile target);

    bool m_expanded = false;
    std::optional<HeavyFilesBlock> m_block;

    QLabel* m_summary;
    QLabel* m_calm;
    HeavyFileList* m_list;
    QAbstractButton* m_toggle;
    QLabel* m_footnote;
    QLabel* m_problem;
    QWidget* m_buttons;
    kit::OrvaneButton* m_leaveOut;
    kit::OrvaneButton* m_gitignore;
    kit::OrvaneButton* m_notNow;
    kit::Spinner* m_spinner;
};

} // namespace orvane
