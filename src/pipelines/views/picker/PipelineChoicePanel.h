#pragma once

#include <QWidget>

class QVBoxLayout;

namespace orvane {

class PipelinePickerState;

namespace kit {
class OrvaneButton;
}

// The picker's popover: the library in "Built in" and "Yours", the pipeline in force checked,
// rows that cannot be chosen disabled with their reason; under them a way into the editor
// and one to the whole library. Built fresh from the state at every change. Main thread only.
class PipelineChoicePanel final : public QWidget {
    Q_OBJECT
public:
    explicit PipelineChoicePanel(PipelinePickerState& state, QWidget* parent = nullptr);

    void refresh();
    [[nodiscard]] kit::OrvaneButton* openButton() const { return m_open; }
    [[nodiscard]] kit::OrvaneButton* libraryButton() const { return m_library; }

    static constexpr int kWidth = 340;
    static constexpr int kMaxListHeight = 360;

private:
    PipelinePickerState& m_state;
    QWidget* m_list;
    QVBoxLayout* m_groups;
    kit::OrvaneButton* m_open;
    kit::OrvaneButton* m_library;
};

} // namespace orvane
