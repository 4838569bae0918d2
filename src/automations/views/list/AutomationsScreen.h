#pragma once

#include "automations/AutomationScreenSources.h"
#include "automations/catalogue/AutomationTemplate.h"
#include "automations/views/list/AutomationRow.h"
#include "automations/views/list/AutomationsList.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QShortcut;
class QStackedWidget;
class QVBoxLayout;

namespace orvane::kit {
class Hairline;
class OrvaneButton;
}
namespace orvane::platform {
class LoginItem;
}

namespace orvane {

class AutomationAvailabilityNote;
class AutomationDetailNeighbours;
class AutomationRow;
class AutomationTemplateGrid;
class OpenAtLoginRow;
class TimeWords;

// What the screen asks the editor for: a new automation, in a product or not, from a
// template or from scratch.
struct NewAutomationRequest {
    std::optional<QUuid> productID;
    std::optional<QString> templateID;
    bool operator==(const NewAutomationRequest&) const = default;
};

// What the screen needs from outside its area; each missing action hides what would call it.
struct AutomationsScreenNeighbours {
    AutomationsList::ChatWantsAnswer chatWantsAnswer;
    // Starts a run by hand (or says why not). Run now is hidden while there is none.
    std::function<void(const QUuid& automationID)> runNow;
    // Opens the editor sheet. "New automation", the plus buttons and the templates are hidden
    // while there is none.
    std::function<void(const NewAutomationRequest&)> openEditor;
    // The run operations the waiting runs' rows act through, each row with the buttons its
    // run allows; while there are none, a row of the screen's own that opens the automation.
    std::shared_ptr<AutomationDetailNeighbours> runOperations;
    std::function<bool()> runningOnBattery;
    // The development channel never shows the open-at-login row.
    std::optional<bool> developmentChannel;
    // The autostart entry when null.
    std::shared_ptr<platform::LoginItem> loginItem;
};

// All automations, grouped under their products, with the runs that wait for the user on
// top; where new automations start; and, while there are none, what automations are with the
// built-in templates. Everything shown is read from the stores on every change; panels and
// rows are kept by the id of their product, automation or run, so hover and the run rows'
// own state survive a refresh. An automation's row is built only once it comes within about a
// view's height of the visible part, and then kept; until then its room in the card is kept
// at the height of a built row. Main thread only.
class AutomationsScreen final : public QWidget {
    Q_OBJECT
public:
    AutomationsScreen(AutomationScreenSources sources, AutomationsScreenNeighbours neighbours, QWidget* parent = nullptr);
    ~AutomationsScreen() override;

    // Reads the stores again (also called on every store change).
    void refresh();

    // What the operations ask of the editor.
    void newAutomation();
    void newAutomationInProduct(const QUuid& productID);
    void startFromTemplate(const AutomationTemplate& item);

    [[nodiscard]] const AutomationsList& list() const { return *m_list; }
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] kit::OrvaneButton* headerNewButton() const { return m_headerNew; }
    [[nodiscard]] QShortcut* newShortcut() const { return m_shortcut; }
    [[nodiscard]] OpenAtLoginRow* openAtLoginRow() const { return m_openAtLogin; }
    [[nodiscard]] AutomationAvailabilityNote* note() const { return m_note; }
    [[nodiscard]] AutomationTemplateGrid* templateGrid() const { return m_grid; }
    // Panels in order: "waiting" first when shown, then product ids.
    [[nodiscard]] QList<QUuid> panelOrder() const;
    // Null while the row is not built: rows are built as they come near the visible part.
    [[nodiscard]] AutomationRow* row(const QUuid& automationID) const { return m_rows.value(automationID); }
    [[nodiscard]] QWidget* waitingRow(const QUuid& runID) const { return m_waitingRows.value(runID); }
    [[nodiscard]] QWidget* waitingPanel() const { return m_waitingPanel; }
    [[nodiscard]] QWidget* productPanel(const QUuid& productID) const;

    static constexpr int kListWidth = 840;
    static constexpr int kTemplatesWidth = 720;
    // How far above and below the visible part rows are built ahead, at least.
    static constexpr int kBuildAhead = 240;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel;
    void buildHeader(QVBoxLayout* column);
    QWidget* buildEmptyState();
    [[nodiscard]] QWidget* makeInvite(QWidget* parent);
    void syncTexts();
    void restyle();
    void syncWaiting();
    void syncGroups();
    [[nodiscard]] Panel& panelFor(const Product& product);
    // Builds the rows not built yet within or near the visible part; true when it built any.
    bool buildNearView();
    // The rows of the visible part built, then laid into their cards.
    void fillView();
    void layPanel(Panel& panel);
    [[nodiscard]] AutomationRow::Actions rowActions();

    AutomationScreenSources m_sources;
    AutomationsScreenNeighbours m_n;
    std::unique_ptr<TimeWords> m_words;
    std::unique_ptr<AutomationsList> m_list;

    QLabel* m_title = nullptr;
    kit::OrvaneButton* m_headerNew = nullptr;
    QShortcut* m_shortcut = nullptr;
    AutomationAvailabilityNote* m_note = nullptr;
    OpenAtLoginRow* m_openAtLogin = nullptr;
    QScrollArea* m_scroll = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_panels = nullptr;
    QWidget* m_emptyPage = nullptr;
    QVBoxLayout* m_emptyColumn = nullptr;
    QWidget* m_invite = nullptr;
    kit::OrvaneButton* m_emptyNew = nullptr;
    QWidget* m_templates = nullptr;
    AutomationTemplateGrid* m_grid = nullptr;

    QWidget* m_waitingPanel = nullptr;
    QVBoxLayout* m_waitingCard = nullptr;
    QList<QUuid> m_waitingOrder;
    QHash<QUuid, QPointer<QWidget>> m_waitingRows;
    QHash<QWidget*, QPointer<kit::Hairline>> m_waitingLines;
    QHash<QUuid, Panel*> m_productPanels;
    // The product panels in display order.
    QList<Panel*> m_shownPanels;
    // Built rows only.
    QHash<QUuid, QPointer<AutomationRow>> m_rows;
    // The room kept for a row not built: the height of the last row built (all rows are of
    // one height), so building rows while scrolling moves nothing.
    int m_rowRoom = kFirstRowGuess;
    bool m_filling = false;
    static constexpr int kFirstRowGuess = 56;
};

} // namespace orvane
