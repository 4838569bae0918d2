/*
 * Draws one chat's report on folders changed without checks and acts on its buttons. A new chat or
 * a state change leads to refresh, which requests a report when its key differs from the last one;
 * the answer is stored and drawn by rebuild. rebuild discards the old widgets and lays out an
 * optional summary and one line per folder. From there the buttons open a log, start a check or,
 * after a confirmation, move the chat. All drawing reads m_report and m_chatID, so a change to
 * either needs a rebuild to show.
 */
#include "chat/views/conversation/UncheckedFoldersRow.h"

#include "base/BoundedFile.h"
#include "chat/ChatState.h"
#include "chat/find/SessionStatus.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/outcome/UncheckedFoldersTexts.h"
#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "core/ToastMessage.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {
namespace {

// 1 << 20 = 1,048,576 bytes is the bound given to the tail read in openLog.
constexpr qint64 kLogLimit = 1 << 20;

QLabel* caption(const QString& text, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Folder names and results come in from outside this class; without this, QLabel would guess
    // the format and could render markup in them.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(kit::fonts::captionText());
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

} // namespace

UncheckedFoldersRow::UncheckedFoldersRow(ChatModel& model, ChatState& state, ConversationOperations& operations,
                                         QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(state)
    , m_operations(operations)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("conversation.unchecked"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The elsewhere revision is part of the refresh key, so a change to it can need a new report.
    // The set of running checks is not: it only decides which lines show a spinner, so a redraw of
    // the held report is enough.
    connect(&m_state, &ChatState::changed, this, [this](const QUuid&, ChatState::Aspect aspect) {
        if (aspect == ChatState::Aspect::ElsewhereRevision)
            refresh();
        else if (aspect == ChatState::Aspect::CheckingElsewhere)
            rebuild();
    });
}

void UncheckedFoldersRow::setChat(const std::optional<QUuid>& chatID)
{
    m_chatID = chatID;
    refresh();
}

bool UncheckedFoldersRow::busy() const
{
    return m_chatID && SessionStatus::isBusy(ChatPhase(m_model).directChatPhase(m_chatID));
}

void UncheckedFoldersRow::refresh()
{
    const std::optional<QUuid> last = m_chatID ? m_model.conversations().lastEntryIDInChat(*m_chatID) : std::nullopt;
    const QString key = UncheckedFoldersTexts::refreshKey(
        m_chatID, busy() ? UncheckedFoldersTexts::Activity::Busy : UncheckedFoldersTexts::Activity::Idle, last,
        m_state.elsewhereRevision());
    // The key is stored before the answer arrives, so further calls with the same key do not ask
    // again.
    if (key != m_key) {
        m_key = key;
        // If key A took token 1 and key B then took 2, A's late answer still carries 1 and no
        // longer matches.
        const int token = ++m_loadToken;
        // A stale answer (another key asked since) or one for a gone row is dropped.
        m_operations.uncheckedFolders(m_chatID, [row = QPointer(this), token](std::optional<UncheckedFolders> report) {
            if (!row || token != row->m_loadToken)
                return;
            row->m_report = std::move(report);
            row->rebuild();
        });
    }
    // Redraws at once from the report now held; a requested one is drawn again when it arrives.
    rebuild();
}

void UncheckedFoldersRow::rebuild()
{
    if (m_block) {
        // A pressed button may be the one going: delete it once its click is over.
        m_block->hide();
        m_block->deleteLater();
        // Cleared at once, as deletion comes later: shownTexts, buttons and heightForWidth read
        // m_block and must not see the outgoing block.
        m_block = nullptr;
    }
    // The report is tested first because the next condition dereferences it. If any condition
    // fails, no block exists and the row's height is 0.
    const bool shown = m_report && m_report->needsAttention() && !busy() && m_chatID;
    if (shown) {
        m_block = new QWidget(this);
        auto* column = new QVBoxLayout(m_block);
        column->setContentsMargins(0, 14, 0, 0);
        column->setSpacing(10);
        m_layout->addWidget(m_block);
        if (const std::optional<QString> summary = UncheckedFoldersTexts::summary(*m_report)) {
            auto* line = new QWidget(m_block);
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            auto* mark = caption(QStringLiteral("!"), kit::colors::attention(), line);
            mark->setAlignment(Qt::AlignTop);
            row->addWidget(mark, 0, Qt::AlignTop);
            row->addWidget(caption(*summary, kit::colors::textSecondary(), line), 1);
            column->addWidget(line);
        }
        for (const UncheckedFolders::Folder& folder : m_report->needingAttention())
            addFolderLine(folder);
    }
    // The height follows the block just made or dropped, so the parent layout has to ask for it
    // again.
    updateGeometry();
}

// Needs m_block with its QVBoxLayout already in place, as rebuild sets them up before calling
// this; the cast below is unchecked.
void UncheckedFoldersRow::addFolderLine(const UncheckedFolders::Folder& folder)
{
    auto* column = static_cast<QVBoxLayout*>(m_block->layout());
    const QSet<QString> checking = m_chatID ? m_state.checkingElsewhere(*m_chatID) : QSet<QString>{};

    auto* line = new QWidget(m_block);
    column->addWidget(line);
    // Checks under way are matched by path. Such a line ends after its spinner and text, so the
    // folder offers no buttons until a redraw finds it gone from the set.
    if (checking.contains(folder.path)) {
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new kit::Spinner(kit::Spinner::kMini, line));
        row->addWidget(caption(UncheckedFoldersTexts::checkingText(folder.name), kit::colors::textTertiary(), line), 1);
        return;
    }
    auto* stack = new QVBoxLayout(line);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    if (folder.result) {
        const bool failed = folder.result->verdict == ElsewhereResult::Verdict::Failed;
        stack->addWidget(caption(UncheckedFoldersTexts::resultText(folder.name, *folder.result),
                                 failed ? kit::colors::attention() : kit::colors::textSecondary(), line));
    }
    auto* buttons = new QWidget(line);
    auto* flow = new kit::WrappingHStack(8, 8, 328, buttons);
    stack->addWidget(buttons);
    if (folder.result && folder.result->log) {
        auto* open = new kit::OrvaneButton(uiText("Open log"), kit::ButtonRole::Secondary, buttons);
        // The folder is captured by copy: the reference belongs to rebuild's loop and may not
        // outlive it, while the click comes later.
        connect(open, &QAbstractButton::clicked, this, [this, folder] { openLog(folder); });
        flow->addWidget(open);
    }
    if (m_report->canCheck) {
        auto* check = new kit::OrvaneButton(UncheckedFoldersTexts::checkTitle(folder),
                                            folder.result ? kit::ButtonRole::Secondary : kit::ButtonRole::Primary,
                                            buttons);
        // Copied now, so the click passes the run this line was drawn for even if m_report has
        // been replaced by then.
        const std::optional<QString> runID = m_report->runID;
        connect(check, &QAbstractButton::clicked, this, [this, folder, runID] {
            if (m_chatID)
                m_operations.runChecksElsewhere(*m_chatID, folder, runID);
        });
        flow->addWidget(check);
    }
    // A folder without a project gets no move button, as move needs the project's id.
    if (folder.projectID && m_operations.canMoveChatFolder(m_chatID)) {
        auto* moveButton = new kit::OrvaneButton(UncheckedFoldersTexts::moveTitle(folder.name),
                                                 kit::ButtonRole::Secondary, buttons);
        moveButton->setToolTip(uiText("The next answer is then checked in that folder"));
        connect(moveButton, &QAbstractButton::clicked, this, [this, folder] { askMove(folder); });
        flow->addWidget(moveButton);
    }
    // Hidden, the empty container takes neither height nor the stack's spacing of 6 below the
    // result text.
    if (flow->count() == 0)
        buttons->hide();
}

QStringList UncheckedFoldersRow::shownTexts() const
{
    QStringList texts;
    if (!m_block)
        return texts;
    // findChildren walks the tree in the order children were added, so the texts come out top to
    // bottom only while widgets are created in the order they are shown. isVisibleTo skips hidden
    // ones yet works before the window itself is shown.
    for (QWidget* widget : m_block->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(m_block))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
    }
    return texts;
}

QList<QAbstractButton*> UncheckedFoldersRow::buttons() const
{
    return m_block ? m_block->findChildren<QAbstractButton*>() : QList<QAbstractButton*>{};
}

int UncheckedFoldersRow::heightForWidth(int width) const
{
    return m_block ? m_layout->totalHeightForWidth(width) : 0;
}

void UncheckedFoldersRow::openLog(const UncheckedFolders::Folder& folder)
{
    if (!folder.result || !folder.result->log)
        return;
    // Only a regular file inside the checked folder or the engine's folders, shown as text
    // here: handing it to the desktop could run a script or a launcher.
    QStringList roots = m_operations.logFolders();
    roots.prepend(folder.path);
    // An empty answer here, or from the read below, opens no window and gives no message.
    const std::optional<QString> path = UncheckedFoldersTexts::readableLog(*folder.result->log, roots);
    if (!path)
        return;
    const std::optional<QByteArray> bytes = BoundedFile::readTail(*path, kLogLimit);
    if (!bytes)
        return;
    auto* viewer = new QDialog(window());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(folder.name);
    auto* text = new QPlainTextEdit(viewer);
    text->setReadOnly(true);
    // A tail can begin inside a multi-byte character; fromUtf8 replaces invalid bytes instead of
    // failing.
    text->setPlainText(QString::fromUtf8(*bytes));
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(viewer);
    layout->addWidget(text);
    viewer->resize(720, 480);
    viewer->show();
    // The viewer belongs to the window, so it survives rebuilds of this row. Closing it deletes
    // it, which sets this QPointer to null; an earlier viewer stays open but is no longer tracked.
    m_logViewer = viewer;
}

void UncheckedFoldersRow::askMove(const UncheckedFolders::Folder& folder)
{
    // Keeps at most one confirmation open. Closing the old box presses none of its buttons, so it
    // moves nothing.
    if (m_confirmation)
        m_confirmation->close();
    const QString primary = m_report ? m_report->primaryName : QString();
    auto* box = new QMessageBox(QMessageBox::Question, QString(),
                                UncheckedFoldersTexts::moveConfirmationTitle(folder.name), QMessageBox::NoButton,
                                window());
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(UncheckedFoldersTexts::moveMessage(folder.name, primary));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* moveButton = box->addButton(uiText("Move"), QMessageBox::AcceptRole);
    box->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    // Cancel emits this signal too, hence the comparison with the Move button.
    connect(box, &QMessageBox::buttonClicked, this, [this, moveButton, folder](QAbstractButton* clicked) {
        if (clicked == moveButton)
            move(folder);
    });
    m_confirmation = box;
    connect(box, &QDialog::finished, this, [this, box] {
        // The comparison keeps an earlier box that finishes late from clearing the pointer to a
        // newer one.
        if (m_confirmation == box)
            m_confirmation = nullptr;
    });
    // open() returns at once; the choice arrives through the signals connected above.
    box->open();
}

void UncheckedFoldersRow::move(const UncheckedFolders::Folder& folder)
{
    if (!folder.projectID || !m_chatID)
        return;
    const std::optional<Chat> chat = m_model.conversations().chat(*m_chatID);
    if (!chat)
        return;
    // The callback holds a guarded pointer to the model and not the row, so a refusal can still be
    // shown after the row is gone. An empty refusal shows nothing.
    m_operations.moveChatFolder(*folder.projectID, chat->productID, chat->id,
                                [model = ChatModelPointer(&m_model)](std::optional<QString> refusal) {
                                    if (!model || !refusal)
                                        return;
                                    ToastMessage toast;
                                    toast.kind = ToastMessage::Kind::Error;
                                    toast.text = *refusal;
                                    model->postToast(std::move(toast));
                                });
}

} // namespace orvane
