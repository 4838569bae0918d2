/*
 * Turns a picture request into a PNG and a line of reply. The path is checked first; then the
 * request goes one of three ways: the window painted by its own widgets after a short delay, the
 * window grabbed from the screen in a later turn of the event loop, or cards and chat entries laid
 * out on a canvas kept off the screen and rendered at once. The drawn kind branches off before the
 * product check, so it works without a selected product, while the others need one. Failures come
 * back as reply text.
 */
#include "testdrive/DriveShots.h"

#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/views/entries/EntryOperations.h"
#include "chat/views/entries/EntryView.h"
#include "core/AppModel.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkItemStore.h"
#include "testdrive/DriveNeighbours.h"
#include "persistence/TimeWords.h"
#include "testdrive/DrivePaths.h"
#include "testdrive/DriveWindows.h"
#include "testdrive/TestDrive.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <variant>

namespace orvane {

namespace {

// The entry views of a picture only show: nothing they offer can be pressed.
class ShotOperations final : public EntryOperations {
public:
    // Both arguments are borrowed, not owned, and must outlive this object; the holds may be null.
    ShotOperations(const AppModel& model, const ChatHolds* holds)
        : m_model(model)
        , m_holds(holds)
    {
    }
    QStringList reportRoots(const QUuid&, const std::optional<QUuid>&) const override { return {}; }
    void openWebPreview(const QUrl&) override {}
    void resendChatEntry(const QUuid&) override {}
    void takeBackMessage(const ConversationEntry&) override {}
    bool isChatBusy(const std::optional<QUuid>& chatID) const override
    {
        // An entry without a chat id counts as idle; the rest is looked up in the model's sending
        // chats, so the picture matches the moment it is drawn.
        return chatID && m_model.sendingChatIDs().contains(*chatID);
    }
    bool canReplaceEntry(const QUuid&) const override { return false; }
    QString composerHint(const std::optional<QUuid>&) const override { return {}; }
    QString clockText(const QDateTime& moment) const override
    {
        // Converted to local time, with no leading zero on the hour: five past nine in the morning
        // reads 9:05.
        return QLocale().toString(moment.toLocalTime().time(), QStringLiteral("H:mm"));
    }
    QString durationText(qint64 seconds) const override { return TimeWords::compactDuration(double(seconds)); }
    // A shot draws entries as they stand and acts on nothing.
    std::optional<BacklogTask> backlogTask(const QUuid&) const override { return std::nullopt; }
    std::optional<PendingUserQuestion> pendingQuestion(const BacklogTask&) const override { return std::nullopt; }
    bool sendQuestionAnswerAsMessage(const ConversationEntry&, const QString&) override { return false; }
    void answerQuestionFromComposer(const ConversationEntry&, const QString&) override {}
    std::function<std::optional<ReportManifest>()> reportManifestReader(const BacklogTask&) const override
    {
        // The reader handed out can be called and yields no manifest; an empty std::function would
        // throw when called.
        return [] { return std::optional<ReportManifest>(); };
    }
    void prepareTaskReport(const BacklogTask&) override {}
    std::vector<TaskActionItem> taskActions(const BacklogTask&) const override { return {}; }
    void performTaskAction(const BacklogTask&, const QString&) override {}
    ChatGates chatGates(const QUuid&) const override { return {}; }
    void answerTrust(const QString&, const QUuid&, const QUuid&) override {}
    void answerSetupGate(const QUuid&, const QUuid&) override {}
    void answerGitConsent(const QString&, const QUuid&, const QUuid&) override {}
    void answerHandoff(const QUuid&, const QUuid&) override {}
    void letClaudeAnswerInstead(const QUuid&, const QUuid&) override {}
    void approveApiKey(const QUuid&, const QUuid&) override {}
    void runInTerminal(const QStringList&) override {}
    void installPackages(const QStringList&) override {}
    std::optional<QUuid> waitingProposal(const ConversationEntry&) const override { return std::nullopt; }
    void removePendingProposal(const QUuid&) override {}
    void performForemanProposal(const QUuid&) override {}
    void postForemanMessage(const QString&, const QUuid&) override {}
    std::optional<DirtyTreeBlock> dirtyTreeBlock(const QUuid&) const override { return std::nullopt; }
    void keepDirtyChanges(const QUuid&, const QUuid&) override {}
    void requestCommitAsMe(const QUuid&, const QUuid&) override {}
    void dismissDirtyTree(const QUuid&, const QUuid&) override {}
    QString artifactBase() const override { return {}; }
    void previewFiles(const QStringList&, int) override {}
    void showInFolder(const QString&) override {}
    void openWithDefaultApp(const QString&) override {}
    // Repairs
    std::optional<ChatRepair> chatRepair(const QUuid&) const override { return std::nullopt; }
    bool shareErrorReports() const override { return false; }
    void startRepair(const QUuid&) override {}
    void stopRepair(const QUuid&) override {}
    void dismissRepair(const QUuid&) override {}
    void resendAfterRepair(const QUuid&) override {}
    void openReadiness() override {}
    // The held-message cards as the model stands; no explanation is asked for in a shot.
    std::optional<HeavyFilesBlock> heavyFilesBlock(const QUuid& chatID) const override
    {
        // Without a chat area there are no holds, which reads as no block.
        return m_holds ? m_holds->heavyFilesBlocked(chatID) : std::nullopt;
    }
    std::optional<McpBlock> mcpBlock(const QUuid& chatID) const override
    {
        return m_holds ? m_holds->mcpBlocked(chatID) : std::nullopt;
    }
    void answerHeavyFiles(const QUuid&, const QUuid&, EngineCommands::HeavyRuleFile) override {}
    void dismissHeavyFilesBlock(const QUuid&) override {}
    void answerMcpServer(EngineCommands::ToolServerChoice, const QUuid&, const QUuid&) override {}
    ExplainState explainState(const ExplainAnchor&, ExplainRows::Result, const ExplainContext&) const override { return {}; }
    void requestExplanation(const ExplainAnchor&, ExplainProfile, const ExplainContext&) override {}
    QString learningProfile() const override { return {}; }
    TaskExplanation taskExplanation(const BacklogTask&, const std::optional<ReportManifest>&) const override { return {}; }
    void watchToolCards(QObject*, std::function<void()>) override {}

private:
    const AppModel& m_model;
    const ChatHolds* m_holds;
};

std::optional<QUuid> selectedProduct(const AppModel& model)
{
    // The route's id is taken as a product only when the route is of the product kind; on any
    // other screen the caller gets none.
    if (model.route().kind != Route::Kind::Product)
        return std::nullopt;
    return model.route().id;
}

QString unknownSurface(const QString& what)
{
    return QStringLiteral("shot: unknown surface “") + what
        + QStringLiteral("” (confirm | decision | work | spoken | delivery | card | window)");
}

// The canvas of a picture: `fill` lays the widgets into it, `spacing` apart.
QString renderShot(const DriveShots::Request& request, int spacing,
                   const std::function<int(QWidget* canvas, QVBoxLayout* layout)>& fill)
{
    const QColor background = request.dark ? QColor(0x19, 0x19, 0x1A) : QColor(0xF6, 0xF6, 0xF7);
    // The canvas owns the layout and the widgets placed in it, so each return below frees them
    // all.
    auto canvas = std::make_unique<QWidget>();
    // Lets show() below run the normal polish and layout without putting a window on the screen.
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    canvas->setAutoFillBackground(true);
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, background);
    canvas->setPalette(palette);
    auto* layout = new QVBoxLayout(canvas.get());
    layout->setContentsMargins(DriveShots::kCanvasPadding, DriveShots::kCanvasPadding, DriveShots::kCanvasPadding,
                               DriveShots::kCanvasPadding);
    layout->setSpacing(spacing);
    // The callback returns how many widgets it placed; zero ends the shot before anything is
    // rendered or written.
    if (fill(canvas.get(), layout) == 0)
        return QStringLiteral("shot: nothing to draw for ") + request.what;
    // The width is fixed before adjustSize(), so only the height follows the content: 760 plus 18
    // on both sides makes 796.
    canvas->setFixedWidth(DriveShots::kCanvasWidth + 2 * DriveShots::kCanvasPadding);
    canvas->show();
    canvas->adjustSize();
    const QSize size = canvas->size();
    // The image has kScale times the canvas's size each way: a canvas of 796 by 300 gives 1592 by
    // 600 pixels.
    QImage image(size * DriveShots::kScale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QStringLiteral("shot: could not render ") + request.what;
    // With the ratio set, painting stays in canvas units and fills the larger image; without it
    // the drawing would cover only the top left quarter.
    image.setDevicePixelRatio(DriveShots::kScale);
    // A new QImage holds uninitialised pixels, so it is filled before anything is painted on it.
    image.fill(background);
    canvas->render(&image);
    const QByteArray png = DriveWindows::png(image);
    if (png.isEmpty())
        return QStringLiteral("shot: could not render ") + request.what;
    if (const auto written = DrivePaths::write(request.path, png); !written)
        return QStringLiteral("shot: write failed — ") + written.error();
    // Reports the canvas's own size, not the doubled pixel size of the PNG.
    return QStringLiteral("shot: ") + request.what + (request.dark ? QStringLiteral(" (dark) ") : QStringLiteral(" (light) "))
        + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) + QStringLiteral(" → ")
        + request.path;
}

// One card per work item of the product, in stored order; or the card of one task: the one
// named (by id or title), else the product's newest.
QString cardShot(const AppModel& model, DriveNeighbours* shell, const QUuid& product, const DriveShots::Request& request)
{
    if (!shell)
        return QStringLiteral("shot: no cards are drawn here");
    if (request.what == QStringLiteral("work")) {
        return renderShot(request, 12, [&](QWidget* canvas, QVBoxLayout* layout) {
            int made = 0;
            for (const WorkItem& item : model.workItems().items()) {
                if (item.productID != product)
                    continue;
                // A null card is skipped and not counted, so a product whose items give no card
                // ends as nothing to draw.
                if (QWidget* card = shell->workItemCard(item, canvas)) {
                    card->setFixedWidth(DriveShots::kCanvasWidth);
                    layout->addWidget(card, 0, Qt::AlignLeft);
                    ++made;
                }
            }
            return made;
        });
    }
    std::optional<BacklogTask> chosen;
    for (const BacklogTask& task : model.backlog().tasks()) {
        if (task.productID != product)
            continue;
        // A named task is matched by id in any letter case or by its exact title. The loop does
        // not stop at a match, so of several matches the last in stored order is taken.
        if (!request.task.isEmpty()) {
            if (task.id.toString(QUuid::WithoutBraces).compare(request.task, Qt::CaseInsensitive) == 0
                || task.title == request.task)
                chosen = task;
        } else if (!chosen || task.createdAt >= chosen->createdAt) {
            // With >= the later entry wins a tie: tasks created at 10:00, 10:05 and 10:05 give the
            // third.
            chosen = task;
        }
    }
    // Happens both for a name that matches nothing and for a product without tasks.
    if (!chosen)
        return QStringLiteral("shot: no such task in this product");
    return renderShot(request, 14, [&](QWidget* canvas, QVBoxLayout* layout) {
        QWidget* card = shell->taskCard(*chosen, canvas);
        if (!card)
            return 0;
        card->setFixedWidth(DriveShots::kCanvasWidth);
        layout->addWidget(card, 0, Qt::AlignLeft);
        return 1;
    });
}

// The entries a surface shows, or the text for none.
std::variant<QList<ConversationEntry>, QString> surfaceEntries(const AppModel& model, const QUuid& product,
                                                               const QString& what)
{
    const QList<ConversationEntry> entries = model.conversations().entriesOfProduct(product);
    using Kind = ConversationEntry::Kind;
    if (what == QStringLiteral("confirm") || what == QStringLiteral("decision")) {
        // Searched from the end, and the first hit is the whole picture: with a question at place
        // 3 and a decision at place 7, "decision" shows the one at 7.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            // "confirm" wants a foreman entry that carries a proposal; "decision" takes either a
            // question or a decision entry.
            const bool wanted = what == QStringLiteral("confirm")
                ? it->kind == Kind::Foreman && it->proposalID.has_value()
                : it->kind == Kind::Question || it->kind == Kind::Decision;
            if (wanted)
                return QList<ConversationEntry>{*it};
        }
        return what == QStringLiteral("confirm") ? QStringLiteral("shot: no pending confirmation in this product")
                                                 : QStringLiteral("shot: no decision in this product");
    }
    if (entries.isEmpty())
        return QStringLiteral("shot: nothing said in this product");
    // The last four entries, or all when there are fewer: 10 entries start at index 6, while 2
    // entries start at 0, where the bare subtraction would give -2.
    return entries.mid(std::max<qsizetype>(0, entries.size() - 4));
}

QString surfaceShot(const AppModel& model, const ChatHolds* holds, const QUuid& product,
                    const DriveShots::Request& request)
{
    // "delivery" joins once the report galleries exist.
    if (request.what != QStringLiteral("confirm") && request.what != QStringLiteral("decision")
        && request.what != QStringLiteral("spoken"))
        return unknownSurface(request.what);
    // Holds either the entries to draw or a finished refusal, which goes back as the reply text
    // unchanged.
    const auto picked = surfaceEntries(model, product, request.what);
    if (const auto* refusal = std::get_if<QString>(&picked))
        return *refusal;
    const auto& entries = std::get<QList<ConversationEntry>>(picked);

    // Declared before the canvas, so the canvas and the entry views on it are destroyed first and
    // do not outlive the operations they were made with.
    ShotOperations operations(model, holds);
    const QColor background = request.dark ? QColor(0x19, 0x19, 0x1A) : QColor(0xF6, 0xF6, 0xF7);
    auto canvas = std::make_unique<QWidget>();
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    canvas->setAutoFillBackground(true);
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, background);
    canvas->setPalette(palette);
    auto* layout = new QVBoxLayout(canvas.get());
    layout->setContentsMargins(DriveShots::kCanvasPadding, DriveShots::kCanvasPadding, DriveShots::kCanvasPadding,
                               DriveShots::kCanvasPadding);
    layout->setSpacing(14);
    for (const ConversationEntry& entry : entries) {
        auto* view = EntryView::make(entry, nullptr, operations, canvas.get());
        view->setFixedWidth(DriveShots::kCanvasWidth);
        layout->addWidget(view, 0, Qt::AlignLeft);
    }
    // The same order as in renderShot() matters here: width fixed, shown, adjusted, and only then
    // the size read for the image.
    canvas->setFixedWidth(DriveShots::kCanvasWidth + 2 * DriveShots::kCanvasPadding);
    canvas->show();
    canvas->adjustSize();
    const QSize size = canvas->size();
    QImage image(size * DriveShots::kScale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QStringLiteral("shot: could not render ") + request.what;
    image.setDevicePixelRatio(DriveShots::kScale);
    image.fill(background);
    canvas->render(&image);
    const QByteArray png = DriveWindows::png(image);
    if (png.isEmpty())
        return QStringLiteral("shot: could not render ") + request.what;
    if (const auto written = DrivePaths::write(request.path, png); !written)
        return QStringLiteral("shot: write failed — ") + written.error();
    return QStringLiteral("shot: ") + request.what + (request.dark ? QStringLiteral(" (dark) ") : QStringLiteral(" (light) "))
        + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) + QStringLiteral(" → ")
        + request.path;
}

QString captureWindow(TestDrive& drive, AppModel& model, const QString& path)
{
    QWidget* window = DriveWindows::shotWindow();
    if (!window)
        return QStringLiteral("shot: no visible window to capture");
    ChatArea* chats = drive.chats();
    // The capture service is only checked for here; the picture itself comes from the screen's
    // grabWindow() below.
    if (!chats || !chats->run() || !chats->run()->screenshots())
        return QStringLiteral("shot: the capture service is not running");
    window->raise();
    window->activateWindow();
    // Measured now, so the first reply and the final one carry the same size even if the window
    // changes in between.
    const QString size = QString::number(window->width()) + QLatin1Char('x') + QString::number(window->height());
    // The callback runs in a later turn of the event loop, when the drive or the window may be
    // gone, so both are watched instead of held as plain pointers.
    QPointer<TestDrive> weak(&drive);
    QPointer<QWidget> target(window);
    // A zero timer fires once control is back in the event loop, after shot() has replied with the
    // text returned below. A capture that works therefore gives two replies: first "requested",
    // then the result with its path.
    QTimer::singleShot(0, &drive, [weak, target, path, size] {
        if (!weak)
            return;
        // A window without a native handle falls back to the primary screen; a window that is gone
        // is refused just below.
        QScreen* screen = target && target->windowHandle() ? target->windowHandle()->screen() : QGuiApplication::primaryScreen();
        if (!target || !screen) {
            weak->reply(QStringLiteral("shot: the window is gone"));
            return;
        }
        const QPixmap picture = screen->grabWindow(target->winId());
        const QByteArray png = DriveWindows::png(picture.toImage());
        if (png.isEmpty()) {
            weak->reply(QStringLiteral("shot: the screen gave no picture of the window"));
            return;
        }
        if (const auto written = DrivePaths::write(path, png); !written) {
            weak->reply(QStringLiteral("shot: ") + written.error());
            return;
        }
        weak->reply(QStringLiteral("shot: window ") + size + QStringLiteral(" → ") + path);
    });
    return QStringLiteral("shot: window ") + size + QStringLiteral(" requested");
}

} // namespace

namespace {

// Sheets and dialogs are windows of their own: drawn over their window where they stand (in
// its middle when no window manager placed them), so a picture shows what the user sees.
void drawSheets(QWidget* window, QPixmap& drawn)
{
    QPainter painter(&drawn);
    const QRect area(QPoint(0, 0), window->size());
    for (QWidget* sheet : QApplication::topLevelWidgets()) {
        // Takes visible top-level widgets whose parent sits directly in this window; hidden ones,
        // parentless ones and those of other windows are passed over.
        if (sheet == window || !sheet->isVisible() || !sheet->parentWidget() || sheet->parentWidget()->window() != window)
            continue;
        const QPixmap picture = sheet->grab();
        if (picture.isNull())
            continue;
        // Screen positions become positions in the window: a window at (100, 100) and a sheet at
        // (300, 250) give (200, 150).
        QRect placed(sheet->geometry().topLeft() - window->geometry().topLeft(), sheet->size());
        // A sheet that does not lie wholly inside the window is centred. One standing at (0, 0)
        // over that same window would land at (-100, -100) and be cut off.
        if (!area.contains(placed))
            placed.moveCenter(area.center());
        painter.drawPixmap(placed.topLeft(), picture);
        painter.setPen(QColor(0, 0, 0, 60));
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle on the right
        // and at the bottom, hence the smaller box.
        painter.drawRect(placed.adjusted(0, 0, -1, -1));
    }
}

} // namespace

// Draws at once and without waiting, so a caller who needs the window settled must delay the call,
// as shot() does. The path is used as given; shot() passes the one that came out of its folder
// check.
QString DriveShots::drawWindow(const QString& path, const QString& windowName)
{
    QWidget* window = windowName.isEmpty() ? DriveWindows::shotWindow() : DriveWindows::shownWindow(windowName);
    if (!window)
        return QStringLiteral("shot: no visible window to draw");
    window->ensurePolished();
    // The frame is the window manager's here: the window's own widgets are drawn.
    QPixmap drawn = window->grab();
    if (drawn.isNull())
        return QStringLiteral("shot: could not draw the window");
    drawSheets(window, drawn);
    const QByteArray png = DriveWindows::png(drawn.toImage());
    if (png.isEmpty())
        return QStringLiteral("shot: could not encode the window");
    if (const auto written = DrivePaths::write(path, png); !written)
        return QStringLiteral("shot: ") + written.error();
    return QStringLiteral("shot: drawn ") + QString::number(window->width()) + QLatin1Char('x')
        + QString::number(window->height()) + QStringLiteral(" → ") + path;
}

void DriveShots::shot(TestDrive& drive, AppModel& model, const Request& request)
{
    const auto inside = DrivePaths::inside(request.path, drive.folder());
    if (!inside) {
        drive.reply(QStringLiteral("shot: refused ") + request.path + QStringLiteral(" — ") + inside.error());
        return;
    }
    // The copy carries the path that came out of the check, and the picture is written there; the
    // request's own path is kept for the replies.
    Request checked = request;
    checked.path = *inside;

    if (request.what == QStringLiteral("drawn")) {
        // Looked up now to refuse early and to raise the window; drawWindow() looks it up again by
        // name after the delay.
        QWidget* window = request.window.isEmpty() ? DriveWindows::shotWindow() : DriveWindows::shownWindow(request.window);
        if (!window) {
            drive.reply(QStringLiteral("shot: no visible window to draw"));
            return;
        }
        window->raise();
        QPointer<TestDrive> weak(&drive);
        QPointer<QWidget> shown(window);
        const QString path = checked.path;
        const QString named = request.path;
        // The wait lets what the window was asked to show settle; the main thread runs on.
        QTimer::singleShot(kDrawDelayMs, &drive, [weak, shown, path, named, windowName = request.window] {
            if (!weak)
                return;
            QString text = drawWindow(path, windowName);
            // The reply names the path as the request gave it. The arrow in the pattern limits the
            // swap to the place where a success line names its file.
            text.replace(QStringLiteral(" → ") + path, QStringLiteral(" → ") + named);
            weak->reply(text);
            // The window raised for the picture goes to the bottom of the stack once the reply is
            // sent, if it still exists.
            if (shown)
                shown->lower();
        });
        return;
    }

    const std::optional<QUuid> product = selectedProduct(model);
    if (!product) {
        drive.reply(QStringLiteral("shot: no product selected"));
        return;
    }
    if (request.what == QStringLiteral("window")) {
        drive.reply(captureWindow(drive, model, checked.path));
        return;
    }
    // Null when the drive has no chat area; entries are then drawn without heavy-file or MCP
    // blocks.
    const ChatHolds* holds = drive.chats() ? &drive.chats()->holds() : nullptr;
    // Names other than "work" and "card" go to surfaceShot(), which refuses those it does not
    // know.
    QString text = request.what == QStringLiteral("work") || request.what == QStringLiteral("card")
        ? cardShot(model, drive.neighbours(), *product, checked)
        : surfaceShot(model, holds, *product, checked);
    text.replace(QStringLiteral(" → ") + checked.path, QStringLiteral(" → ") + request.path);
    drive.reply(text);
}

} // namespace orvane
