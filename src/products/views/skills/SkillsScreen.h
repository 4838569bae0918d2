#pragma once

#include "products/skills/SkillsScreenSections.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvane {

namespace kit {
class IconButton;
class LazyColumn;
class OrvaneButton;
class InviteState;
class Spinner;
} // namespace kit
class SkillRow;
class SkillsScreenNeighbours;
class SkillsScreenState;

// Every Claude Code skill on the machine, seen from one product: the header with its
// refresh, the product picker, the counts and the search; the last failure on a banner; then
// the loading line, the empty state or the column of sections. Deleting asks first. The first
// showing loads; nothing survives the screen. Main thread only.
class SkillsScreen final : public QWidget {
    Q_OBJECT
public:
    // Over its own neighbours.
    explicit SkillsScreen(std::unique_ptr<SkillsScreenNeighbours> neighbours, QWidget* parent = nullptr);
    // Over neighbours that outlive the screen.
    explicit SkillsScreen(SkillsScreenNeighbours& neighbours, QWidget* parent = nullptr);
    ~SkillsScreen() override;

    [[nodiscard]] SkillsScreenState& state() const { return *m_state; }
    [[nodiscard]] kit::IconButton* refreshButton() const { return m_refresh; }
    [[nodiscard]] kit::Spinner* loadingMark() const { return m_spinner; }
    [[nodiscard]] QComboBox* picker() const { return m_picker; }
    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] kit::IconButton* clearSearchButton() const { return m_clearSearch; }
    // What the counts, the sections and their rows show. They are redrawn once at the end of
    // the turn that changed them; these readers bring them up to date first.
    [[nodiscard]] QStringList countTexts();
    // None without a banner.
    [[nodiscard]] std::optional<QString> bannerText() const;
    [[nodiscard]] kit::IconButton* closeBannerButton() const { return m_closeBanner; }
    [[nodiscard]] bool showsLoadingLine();
    // Shown while the last load could read nothing; its button reads again.
    [[nodiscard]] bool showsReadFailure() const;
    [[nodiscard]] kit::OrvaneButton* retryButton() const { return m_retry; }
    [[nodiscard]] kit::InviteState* emptyState();
    // The titles of the sections shown, top to bottom (the counting note as its caption).
    [[nodiscard]] QStringList sectionTitles();
    // What each shown section lists, as built.
    [[nodiscard]] const std::vector<skillsscreen::Section>& sections();
    // The skill rows of one section made so far: rows are made as they come near the visible
    // part of the list.
    [[nodiscard]] std::vector<SkillRow*> rows(skillsscreen::Section::Kind kind);
    // The rows' column of one section shown, null when it is not shown.
    [[nodiscard]] kit::LazyColumn* rowColumn(skillsscreen::Section::Kind kind);
    [[nodiscard]] QScrollArea* listScroll();
    [[nodiscard]] QMessageBox* removalQuestion() const { return m_question; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // What is cheap now; the counts and the list once the turn ends.
    void sync();
    void syncDue();
    void syncPicker();
    void syncCounts(const SkillInventory& effective);
    void syncBanner();
    void syncReadFailure();
    void syncList(const SkillInventory& effective);
    void syncQuestion();
    struct SectionView;
    // The sections shown anew over the kept views: rows whose entry, busy mark or counting
    // changed are made again, the others stay.
    void syncSections(bool countingChanged, const std::optional<QString>& wasBusy);
    [[nodiscard]] SectionView& sectionView(skillsscreen::Section::Kind kind);
    void fillSection(SectionView& view, const skillsscreen::Section& section, bool countingChanged,
                     const std::optional<QString>& wasBusy);
    QWidget* entryRow(const skillsscreen::Section& section, qsizetype index, QWidget* parent);
    SkillRow* skillRow(const InstalledSkill& skill, bool showsScope, QWidget* parent);

    std::unique_ptr<SkillsScreenNeighbours> m_ownNeighbours;
    SkillsScreenState* m_state;
    bool m_shown = false;
    bool m_due = false;

    kit::Spinner* m_spinner = nullptr;
    kit::IconButton* m_refresh = nullptr;
    QComboBox* m_picker = nullptr;
    QWidget* m_counts = nullptr;
    std::vector<QLabel*> m_countLabels;
    std::optional<std::vector<skillsscreen::CountText>> m_countsShown;
    QLineEdit* m_search = nullptr;
    kit::IconButton* m_clearSearch = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    kit::IconButton* m_closeBanner = nullptr;
    QWidget* m_bannerRule = nullptr;
    QWidget* m_readFailure = nullptr;
    kit::OrvaneButton* m_retry = nullptr;
    QWidget* m_readFailureRule = nullptr;
    QVBoxLayout* m_listArea = nullptr;
    QWidget* m_listContent = nullptr;
    QWidget* m_loadingLine = nullptr;
    kit::InviteState* m_invite = nullptr;
    std::vector<skillsscreen::Section> m_sections;
    // While the list shows: its scroll area, the column of sections and a view per kind.
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_sectionColumn = nullptr;
    std::vector<std::unique_ptr<SectionView>> m_views;
    QList<QWidget*> m_shownBoxes;
    // What the list was last built from.
    struct ListKey;
    std::unique_ptr<ListKey> m_listKey;
    QPointer<QMessageBox> m_question;
};

} // namespace orvane
