#pragma once

#include "engine/files/SkillInventory.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace orvane {

namespace kit {
class Spinner;
}
class SkillIconButton;
class SkillMark;

// A label that keeps to a number of lines at its width, the last one cut with an ellipsis.
class ClampedLabel final : public QLabel {
    Q_OBJECT
public:
    ClampedLabel(const QString& text, int lines, QWidget* parent = nullptr);

    [[nodiscard]] const QString& fullText() const { return m_full; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clamp();

    QString m_full;
    int m_lines;
};

// One installed skill: its scope's mark, its name, description and how much it was used,
// and the buttons that update it from its source or delete it, or a turning mark while an
// action on it runs. A value view: it shows what it is given and reports the buttons through
// the two actions; the skills screen shows its own lists with it too.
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
    [[nodiscard]] QLabel* useLabel() const { return m_use; }
    // None when the row has no such button (or shows its busy mark).
    [[nodiscard]] SkillIconButton* updateButton() const { return m_update; }
    [[nodiscard]] SkillIconButton* removeButton() const { return m_remove; }
    [[nodiscard]] kit::Spinner* busyMark() const { return m_busy; }

private:
    InstalledSkill m_skill;
    SkillMark* m_mark;
    QLabel* m_scope = nullptr;
    QLabel* m_use;
    SkillIconButton* m_update = nullptr;
    SkillIconButton* m_remove = nullptr;
    kit::Spinner* m_busy = nullptr;
};

} // namespace orvane
