#pragma once

#include "engine/files/SkillInventory.h"

#include "kit/Theme.h"
#include "products/views/skills/SkillText.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orvane {

namespace kit {
class Spinner;
}
class SkillIconButton;
class SkillMark;

// One installed skill: its scope's mark, its name, description and how much it was used,
// and the buttons that update it from its source or delete it, or a turning mark while an
// action on it runs. A value view: it shows what it is given and reports the buttons through
// the two actions; the skills screen shows its own lists with it too. Its texts are painted
// from layouts kept per width, not held by labels: a list measures its rows many times.
class SkillRow final : public QWidget {
    Q_OBJECT
public:
    SkillRow(const InstalledSkill& skill, bool busy, bool counted, bool showsScope, std::function<void()> onRemove,
             std::function<void()> onUpdate, QWidget* parent = nullptr);

    [[nodiscard]] const InstalledSkill& skill() const { return m_skill; }
    [[nodiscard]] QString useText() const;
    // Empty when the row does not show its scope.
    [[nodiscard]] QString scopeText() const;
    [[nodiscard]] SkillMark* scopeMark() const { return m_mark; }
    [[nodiscard]] QColor useColor() const;
    // The description as it shows at the present width, line by line.
    [[nodiscard]] QStringList descriptionLines() const;
    // None when the row has no such button (or shows its busy mark).
    [[nodiscard]] SkillIconButton* updateButton() const { return m_update; }
    [[nodiscard]] SkillIconButton* removeButton() const { return m_remove; }
    [[nodiscard]] kit::Spinner* busyMark() const { return m_busy; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the texts start, and how wide they may run at the row's `width`.
    [[nodiscard]] int textLeft() const;
    [[nodiscard]] int textWidth(int width) const;
    [[nodiscard]] int trailingWidth() const;
    void placeChildren();

    InstalledSkill m_skill;
    bool m_neverUsed = false;
    SkillMark* m_mark;
    SkillText m_name;
    std::optional<SkillText> m_description;
    std::optional<SkillText> m_scope;
    SkillText m_use;
    QWidget* m_busyFrame = nullptr;
    SkillIconButton* m_update = nullptr;
    SkillIconButton* m_remove = nullptr;
    kit::Spinner* m_busy = nullptr;
};

} // namespace orvane
