/*
 * Offers a button whose menu picks the pipeline an automation's runs go through, with a note below
 * that says whether anything checks their result. The choice sits in an optional string that the
 * caller owns and this widget holds by reference. A menu choice goes to choose, which writes the
 * binding, emits chosen on a real change and calls refresh; refresh reads binding and library
 * again for the button, the note and the menu. Showing the widget refreshes it too and, while the
 * library is empty, asks for a reload whose answer counts only for that same showing.
 */
#include "automations/views/editor/AutomationPipelineSection.h"

#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineChoice.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/views/picker/PipelineMenuItems.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Pipeline names come from files: an "&" in them is no shortcut.
QString pipelineMenuText(const QString& text)
{
    // QString::replace works in place, so a copy is changed. "Build & test" becomes "Build &&
    // test", which Qt draws with one ampersand and no underlined letter.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void pipelineNoteTint(QLabel* label, const kit::ThemeColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color.now());
    label->setPalette(p);
}

} // namespace

AutomationPipelineSection::AutomationPipelineSection(AutomationEditorNeighbours& neighbours,
                                                     std::optional<QString>& pipelineID, QWidget* parent)
    : QWidget(parent)
    , m_n(neighbours)
    , m_pipelineID(pipelineID)
    , m_button(new QPushButton(this))
    , m_menu(new QMenu(this))
    , m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("editor.pipeline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new kit::Eyebrow(uiText("Pipeline"), kit::colors::textFaint(), this));

    m_button->setObjectName(QStringLiteral("editor.pipelineMenu"));
    m_button->setMenu(m_menu);
    // Return saves the sheet; it never opens this menu.
    m_button->setAutoDefault(false);
    m_menu->setObjectName(QStringLiteral("editor.pipelineItems"));
    // Built fresh each time it opens, so a reloaded library shows at once.
    connect(m_menu, &QMenu::aboutToShow, this, &AutomationPipelineSection::rebuildMenu);
    column->addWidget(m_button, 0, Qt::AlignLeft);

    m_note->setObjectName(QStringLiteral("editor.pipelineNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setFont(kit::fonts::themeFont(11, QFont::Normal));
    column->addWidget(m_note);
    refresh();
}

QString AutomationPipelineSection::asInChatsLabel() const
{
    return uiText("As in chats — ")
        + pipelinechoice::shownName(m_n.pipelineLibrary(), m_n.pipelineForNewChats(), pipelinelayout::ukrainian());
}

QString AutomationPipelineSection::menuLabel() const
{
    // Only a missing value means "as in chats". A stored ID, even an empty one, is looked up in
    // the library.
    if (!m_pipelineID)
        return asInChatsLabel();
    return pipelinechoice::shownName(m_n.pipelineLibrary(), *m_pipelineID, pipelinelayout::ukrainian());
}

bool AutomationPipelineSection::nobodyReviews() const
{
    return pipelinechoice::nobodyReviews(m_n.pipelineLibrary(), m_pipelineID.value_or(m_n.pipelineForNewChats()));
}

void AutomationPipelineSection::refresh()
{
    m_button->setText(pipelineMenuText(menuLabel()));
    // The same fallback as in nobodyReviews, so the row looked up here and the review check below
    // concern one and the same pipeline.
    const QString judged = m_pipelineID.value_or(m_n.pipelineForNewChats());
    if (!pipelinechoice::rowWithID(m_n.pipelineLibrary(), judged)) {
        // Without its row nothing can be judged, and the ordinary description would read as
        // if the runs were checked.
        m_note->setText(uiText("I cannot tell whether anything reviews this pipeline’s result: it is not in the library."));
        pipelineNoteTint(m_note, kit::colors::attention());
    } else if (nobodyReviews()) {
        m_note->setText(
            uiText("Nothing reviews this pipeline’s result, and nobody is watching an automation while it runs."));
        pipelineNoteTint(m_note, kit::colors::attention());
    } else {
        m_note->setText(uiText("What each run goes through: who prepares it, who does the work, what checks it."));
        pipelineNoteTint(m_note, kit::colors::textTertiary());
    }
    rebuildMenu();
}

void AutomationPipelineSection::rebuildMenu()
{
    // Clearing deletes the actions the menu owns, which is why a choice must not get here while
    // one of them is still being triggered.
    m_menu->clear();
    QAction* asInChats = m_menu->addAction(pipelineMenuText(asInChatsLabel()));
    asInChats->setObjectName(QStringLiteral("pipeline:asInChats"));
    asInChats->setCheckable(true);
    asInChats->setChecked(!m_pipelineID);
    // Queued: the menu is rebuilt by the choice, not under the action being triggered.
    connect(asInChats, &QAction::triggered, this, [this] { choose(std::nullopt); }, Qt::QueuedConnection);
    m_menu->addSeparator();
    PipelineMenuItems::addTo(*m_menu, m_n.pipelineLibrary(), m_pipelineID, this,
                             [this](const QString& id) { choose(id); });
}

void AutomationPipelineSection::choose(const std::optional<QString>& pipelineID)
{
    // Choosing the current entry again emits nothing, yet refresh still runs: a checkable action
    // unchecks itself when clicked, and the rebuilt menu shows its mark again.
    if (m_pipelineID != pipelineID) {
        m_pipelineID = pipelineID;
        emit chosen();
    }
    refresh();
}

void AutomationPipelineSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    // An empty library has not been read yet; one with rows is never read again from here.
    if (!m_n.pipelineLibrary().isEmpty())
        return;
    // Ties the answer to this showing. Shown makes the counter 1 and hidden makes it 2, so an
    // answer that carries 1 is dropped; shown again, a new request carries 3.
    const int generation = ++m_loadGeneration;
    m_n.reloadPipelines(this, [this, generation] {
        if (generation == m_loadGeneration)
            refresh();
    });
}

void AutomationPipelineSection::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ++m_loadGeneration;
}

} // namespace orvane
