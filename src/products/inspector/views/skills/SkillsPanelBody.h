#pragma once

#include "engine/files/SkillInventory.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace orvane {

class SkillRow;

// What a list of installed skills shows.
struct SkillsPanelInputs {
    SkillInventory inventory;
    // Each row names its scope.
    bool showsScope = false;
    // An inventory load runs.
    bool loading = false;
    // The ids of the skills an update or a deletion runs on.
    QSet<QString> busySkills;
    // The message of the last action that failed.
    std::optional<QString> failure;

    bool operator==(const SkillsPanelInputs&) const = default;
};

// A list of installed skills: the last failure on a banner, then the line that tells the
// uses are being read, the note that nothing is installed, or one row per skill in the
// inventory's order with a footnote on what "never used" means. A value view: it shows its
// inputs, reports the rows' buttons through the two actions and calls nothing itself; the
// skills screen shows the machine's skills with it too.
class SkillsPanelBody final : public QWidget {
    Q_OBJECT
public:
    using SkillAction = std::function<void(const InstalledSkill&)>;

    SkillsPanelBody(SkillAction onRemove, SkillAction onUpdate, QWidget* parent = nullptr);

    // Shows these inputs; the rows are made again only when they differ from the last.
    void setInputs(const SkillsPanelInputs& inputs);
    [[nodiscard]] const SkillsPanelInputs& inputs() const { return m_inputs; }

    [[nodiscard]] std::vector<SkillRow*> rows() const;
    // The banner's text as shown; none without a banner.
    [[nodiscard]] std::optional<QString> bannerText() const;
    [[nodiscard]] bool showsLoadingLine() const { return m_loadingLine != nullptr; }
    [[nodiscard]] std::optional<QString> emptyText() const;
    [[nodiscard]] std::optional<QString> footnote() const;
    // The rules between rows.
    [[nodiscard]] int hairlinesBetweenRows() const { return m_rowRules; }

private:
    void rebuild();

    SkillAction m_onRemove;
    SkillAction m_onUpdate;
    SkillsPanelInputs m_inputs;
    bool m_built = false;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QLabel* m_banner = nullptr;
    QWidget* m_loadingLine = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_footnote = nullptr;
    int m_rowRules = 0;
};

} // namespace orvane
