#pragma once

class QString;
class QUuid;
class QWidget;

namespace orvane {

class ChatReportPort;
class ProductInspector;

// What the inspector's views ask of the shell and the desktop. Main thread.
class InspectorViewNeighbours {
public:
    virtual ~InspectorViewNeighbours() = default;
    // Shows the folder selected in the file manager.
    virtual void revealFolder(const QString& folder) = 0;
    virtual void openInEditor(const QString& folder) = 0;
    // Asks the shell for the sheet that adds resources to the product.
    virtual void addResources(const QUuid& productID) = 0;
    // Whether the shell can show that sheet: the button hides while it cannot.
    [[nodiscard]] virtual bool canAddResources() const = 0;
    // Goes to the screen of every skill on the machine; the button that asks for it hides
    // while there is no such screen.
    virtual void showAllSkills() {}
    [[nodiscard]] virtual bool canShowAllSkills() const { return false; }
    // Opens the pipeline's own screen; the run's pipeline name is plain text while there is
    // no such screen.
    virtual void openPipeline(const QString& pipelineID) { (void)pipelineID; }
    [[nodiscard]] virtual bool canOpenPipeline() const { return false; }
    // The chats' reports; without them the report section is left out.
    [[nodiscard]] virtual ChatReportPort* chatReports() { return nullptr; }
};

// What every section of the panel is made from: the inspector's state and loads, and the
// neighbours. A section follows the inspector's signals itself; the panel decides only
// whether it is shown.
struct InspectorSectionContext {
    ProductInspector& inspector;
    InspectorViewNeighbours& neighbours;
};

// Each section's maker; a maker that gives nothing leaves its section out of the panel.
namespace inspectorsections {
QWidget* pipelineRun(const InspectorSectionContext& context, QWidget* parent);
QWidget* resources(const InspectorSectionContext& context, QWidget* parent);
QWidget* changes(const InspectorSectionContext& context, QWidget* parent);
// Shown in place of the sections while a changed file is selected.
QWidget* diffViewer(const InspectorSectionContext& context, QWidget* parent);
QWidget* verification(const InspectorSectionContext& context, QWidget* parent);
QWidget* reports(const InspectorSectionContext& context, QWidget* parent);
QWidget* instructions(const InspectorSectionContext& context, QWidget* parent);
QWidget* skills(const InspectorSectionContext& context, QWidget* parent);
} // namespace inspectorsections

} // namespace orvane
