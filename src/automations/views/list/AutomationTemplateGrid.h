#pragma once

#include "automations/catalogue/AutomationTemplate.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;

namespace orvane::kit {
class EasedValue;
}

namespace orvane {

// One built-in template as a card: its symbol, name, summary, what a run leaves and, when
// it asks for some, what must be set up first. The whole card takes clicks.
class TemplateCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit TemplateCard(AutomationTemplate item, QWidget* parent = nullptr);

    [[nodiscard]] const AutomationTemplate& item() const { return m_item; }
    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] static QString outputLine(AutomationTemplate::Output output);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static constexpr int kMinimumHeight = 92;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    AutomationTemplate m_item;
    bool m_hovering = false;
    kit::EasedValue* m_hover;
};

// The built-in templates in two titled sections, "For any repository" and "Need a little
// setup", two cards a row from 460 px on and one under the other below it. A click hands the
// card's template to `choose`; the grid changes nothing itself. The templates (those offered
// on this system unless told) are read again whenever the interface language changes.
class AutomationTemplateGrid final : public QWidget {
    Q_OBJECT
public:
    using Choose = std::function<void(const AutomationTemplate&)>;
    using Templates = std::vector<AutomationTemplate> (*)();
    explicit AutomationTemplateGrid(Choose choose, QWidget* parent = nullptr,
                                    Templates templates = &AutomationTemplate::offered);

    static constexpr int kTwoColumnWidth = 460;

    [[nodiscard]] bool twoColumns() const { return m_twoColumns; }
    [[nodiscard]] QList<TemplateCard*> cards() const;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Section {
        AutomationTemplate::Group group;
        QLabel* title = nullptr;
        QGridLayout* grid = nullptr;
        QList<TemplateCard*> cards;
    };
    void rebuild();
    void arrange(bool twoColumns);

    Choose m_choose;
    Templates m_templates;
    std::vector<Section> m_sections;
    bool m_twoColumns = true;
};

} // namespace orvane
