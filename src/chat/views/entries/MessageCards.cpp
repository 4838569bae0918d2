#include "chat/views/entries/MessageCards.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/DirtyTreeRow.h"
#include "chat/views/entries/RepairRow.h"
#include "chat/views/entries/MessageRows.h"
#include "engine/files/EngineOutput.h"
#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace GateCards {

void fill(MessageLayout::Facts& facts, const ConversationEntry& entry, const ChatGates& gates)
{
    const bool user = entry.kind == ConversationEntry::Kind::User;
    const bool chat = entry.chatID.has_value();
    const bool held = user && chat && entry.delivery == ConversationEntry::Delivery::Failed;
    facts.folderTrustCard = held && gates.trustFolder.has_value();
    facts.colourThemeCard = held && gates.setupBlocked;
    facts.missingToolCard = held && gates.missingTool.has_value();
    facts.noGitCard = held && gates.gitFolder.has_value();
    facts.oneRunCard = held && gates.handoff.has_value();
    facts.codexWallCard = held && entry.codexWall.has_value();
    // The sign-in block names its held message; the delivery state does not matter.
    facts.signInCard = user && chat && gates.signInEntryID == entry.id;
}

ToolHelp toolHelp(const QString& tool)
{
    // Only the table's packages are ever installed; the reported name is only shown.
    const std::optional<QString> package = EngineOutput::packageForTool(tool);
    if (package)
        return {uiText("Installs it with apt in a terminal window. When it finishes, press Send again."), package};
    return {uiText("Install %@, then press Send again.", {tool}), std::nullopt};
}

QString cancelLine()
{
    return QStringLiteral("Гаразд, скасував — нічого не роблю.");
}

} // namespace GateCards

namespace {
constexpr int kCardRowIndent = 37;
constexpr int kCardMaxWidth = 680;
} // namespace

GateCard::GateCard(const Content& content, QWidget* parent)
    : QFrame(parent)
    , m_frame(content.frame)
{
    auto* row = new QHBoxLayout(this);
    const int pad = content.frame == Frame::Band ? 10 : 11;
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(10);
    QLabel* symbol = cards::label(content.symbol, 12, cards::tints::caution(), this);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* text = cards::label(content.text, 11, kit::colors::textSecondary(), this);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("gate.text"));
    texts->addWidget(text);
    if (content.note) {
        QLabel* note = cards::label(*content.note, 10.5, kit::colors::textTertiary(), this);
        note->setWordWrap(true);
        texts->addWidget(note);
    }
    if (content.detail) {
        QLabel* detail = nullptr;
        if (content.detailWraps) {
            detail = cards::label(*content.detail, 9.5, kit::colors::textTertiary(), this);
            detail->setWordWrap(true);
        } else {
            auto* elided = cards::elidedLabel(Qt::ElideLeft, this);
            elided->setText(*content.detail);
            detail = elided;
            cards::setColor(detail, kit::colors::textTertiary());
        }
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(10);
        detail->setFont(mono);
        detail->setObjectName(QStringLiteral("gate.detail"));
        if (content.detailSelectable)
            cards::makeSelectable(detail);
        texts->addWidget(detail);
    }
    row->addLayout(texts, 1);
    row->addSpacing(8);
    if (content.button) {
        auto* button = new kit::OrvaneButton(*content.button, kit::ButtonRole::Primary, this);
        button->setObjectName(QStringLiteral("gate.button"));
        if (content.buttonCheckmark)
            button->setSymbol(kit::Symbol::Checkmark);
        m_button = button;
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (content.frame == Frame::Wash)
        setMaximumWidth(kCardMaxWidth);
}

QStringList GateCard::texts() const
{
    QStringList out;
    for (QLabel* label : findChildren<QLabel*>()) {
        if (auto* elided = qobject_cast<kit::ElidedLabel*>(label))
            out << elided->text();
        else if (!label->text().isEmpty())
            out << label->text();
    }
    if (m_button)
        out << m_button->text();
    return out;
}

void GateCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = m_frame == Frame::Wash ? 10 : 7;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(shape, m_frame == Frame::Wash ? cards::tints::cautionWash().now() : cards::tints::cautionFrame().now());
}

MessageCards::MessageCards(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(7);
}

bool MessageCards::readOnly() const
{
    return m_environment.context && m_environment.context->chatReadOnly();
}

QList<QWidget*> MessageCards::views() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget* w = m_layout->itemAt(i)->widget())
            out << w;
    return out;
}

QString MessageCards::keyFor(MessageLayout::Item item) const
{
    using Item = MessageLayout::Item;
    switch (item) {
    case Item::FolderTrustCard:
        return m_gates.trustFolder.value_or(QString());
    case Item::MissingToolCard:
        return m_gates.missingTool.value_or(QString());
    case Item::NoGitCard:
        return m_gates.gitFolder.value_or(QString());
    case Item::OneRunCard:
        return m_gates.handoff ? m_gates.handoff->holderTitle + u'\n' + m_gates.handoff->projectPath : QString();
    case Item::CodexWallCard:
        return m_entry.codexWall.value_or(QString());
    case Item::ProposalButtons:
        return m_proposalID ? m_proposalID->toString() : QString();
    case Item::RepairRow: {
        // The same incident keeps its row (open details, "Copied") through its phases.
        const auto repair = m_environment.operations && m_entry.chatID
            ? m_environment.operations->chatRepair(*m_entry.chatID)
            : std::nullopt;
        return repair ? repair->incidentID.toString() : QString();
    }
    default:
        return {};
    }
}

QWidget* MessageCards::make(MessageLayout::Item item, const QString&)
{
    using Item = MessageLayout::Item;
    using Frame = GateCard::Frame;
    EntryOperations* ops = m_environment.operations;
    const QUuid entryID = m_entry.id;
    const QUuid chatID = m_entry.chatID.value_or(QUuid());
    GateCard::Content c;
    std::function<void()> action;
    switch (item) {
    case Item::FolderTrustCard: {
        const QString folder = m_gates.trustFolder.value_or(QString());
        c = {QStringLiteral("🛡"), uiText("Claude Code asks before working in a folder for the first time."),
             std::nullopt, folder, true, false, uiText("Trust and send"), true, Frame::Wash};
        action = [ops, folder, entryID, chatID] { ops->answerTrust(folder, entryID, chatID); };
        break;
    }
    case Item::ColourThemeCard:
        c = {QStringLiteral("✦"),
             uiText("On its first start Claude Code waits for a colour theme to be picked, and a worker in the "
                    "background cannot pick one."),
             std::nullopt, std::nullopt, false, false, uiText("Finish setup and send"), true, Frame::Wash};
        action = [ops, entryID, chatID] { ops->answerSetupGate(entryID, chatID); };
        break;
    case Item::MissingToolCard: {
        const QString tool = m_gates.missingTool.value_or(QString());
        const GateCards::ToolHelp help = GateCards::toolHelp(tool);
        c = {QStringLiteral("📦"), help.text, std::nullopt, std::nullopt, false, false, std::nullopt, false, Frame::Wash};
        if (tool == QLatin1StringView("claude")) {
            // Installing Claude Code is readiness's own card: the chat sends the user there.
            c.text = uiText("Claude Code is not installed, so nothing can be sent yet. The readiness screen installs it; "
                            "then press Send again.");
            c.button = uiText("Check readiness");
            action = [ops] { ops->openReadiness(); };
        } else if (help.package) {
            c.button = uiText("Install with apt");
            const QString package = *help.package;
            action = [ops, package] { ops->installPackages({package}); };
        }
        break;
    }
    case Item::NoGitCard: {
        const QString folder = m_gates.gitFolder.value_or(QString());
        c = {QStringLiteral("↶"), uiText("There is no git here, so a run would have no way back and nothing to show a review."),
             std::nullopt, folder, true, false, uiText("Create git and send"), true, Frame::Wash};
        action = [ops, folder, entryID, chatID] { ops->answerGitConsent(folder, entryID, chatID); };
        break;
    }
    case Item::OneRunCard: {
        const PendingHandoff handoff = m_gates.handoff.value_or(PendingHandoff{});
        c = {QStringLiteral("⑂"), uiText("One project, one run at a time. Stopping it ends whatever it is doing now."),
             std::nullopt, handoff.projectPath, false, false, uiText("Stop “%@” and send", {handoff.holderTitle}),
             false, Frame::Band};
        action = [ops, entryID, chatID] { ops->answerHandoff(entryID, chatID); };
        break;
    }
    case Item::CodexWallCard:
        c = {QStringLiteral("⏸"), m_entry.codexWall.value_or(QString()),
             uiText("Nothing was sent to anybody else. Claude can take this one if you want it now."), std::nullopt,
             false, false, uiText("Answer with Claude"), false, Frame::Wash};
        action = [ops, entryID, chatID] { ops->letClaudeAnswerInstead(entryID, chatID); };
        break;
    case Item::SignInCard:
        if (m_gates.signInCause == SignInBlock::Cause::KeyRefused) {
            c = {QStringLiteral("🔑"),
                 uiText("Claude Code was told not to use the API key in its environment, so it answers as not signed in. "
                        "The key itself is fine: letting Claude Code use it is all it takes."),
                 std::nullopt, QStringLiteral("ANTHROPIC_API_KEY"), true, false, uiText("Use the key and send"), true,
                 Frame::SignIn};
            action = [ops, entryID, chatID] { ops->approveApiKey(entryID, chatID); };
            break;
        }
        c = {QStringLiteral("🔑"),
             uiText("Claude asked to be signed in again. It happens in a terminal — a login cannot be done for you."),
             std::nullopt, QStringLiteral("claude auth login"), true, true, uiText("Sign in…"), false, Frame::SignIn};
        // An argument vector: nothing here goes through a shell.
        action = [ops] { ops->runInTerminal({QStringLiteral("claude"), QStringLiteral("auth"), QStringLiteral("login")}); };
        break;
    case Item::ProposalButtons: {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 6, 0, 0);
        layout->setSpacing(8);
        auto* yes = new kit::OrvaneButton(uiText("Yes, do it"), kit::ButtonRole::Primary, row);
        yes->setSymbol(kit::Symbol::Checkmark);
        yes->setObjectName(QStringLiteral("proposal.confirm"));
        auto* no = new kit::OrvaneButton(uiText("Not now"), kit::ButtonRole::Quiet, row);
        no->setObjectName(QStringLiteral("proposal.decline"));
        layout->addWidget(yes);
        layout->addWidget(no);
        layout->addStretch(1);
        connect(yes, &QAbstractButton::clicked, this, [this] { answerProposal(true); });
        connect(no, &QAbstractButton::clicked, this, [this] { answerProposal(false); });
        return row;
    }
    case Item::DirtyTreeRow: {
        const auto block = ops ? ops->dirtyTreeBlock(chatID) : std::nullopt;
        if (!block)
            return nullptr;
        auto* holder = new QWidget(this);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(kCardRowIndent, 4, 0, 0);
        layout->addWidget(new DirtyTreeRow(m_environment, *block, entryID, chatID, holder), 1);
        layout->addStretch(0);
        return holder;
    }
    case Item::RepairRow: {
        auto* holder = new QWidget(this);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(kCardRowIndent, 4, 0, 0);
        layout->addWidget(new RepairRow(m_environment, holder), 1);
        layout->addStretch(0);
        return holder;
    }
    case Item::McpRow:
    case Item::HeavyFilesRow:
    case Item::ExplainRow:
        return MessageRows::make(item, m_entry, m_environment, this);
    default:
        return m_rowFactory ? m_rowFactory(item, m_entry, this) : nullptr;
    }
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(kCardRowIndent, 4, 0, 0);
    auto* card = new GateCard(c, holder);
    card->setObjectName(QStringLiteral("gate.card"));
    layout->addWidget(card, 1);
    if (c.frame == Frame::Wash)
        layout->addStretch(0);
    if (card->button() && action) {
        // Signing in happens in a terminal, so it works in a read-only chat; approving a key sends.
        const bool signIn = item == Item::SignInCard && m_gates.signInCause == SignInBlock::Cause::SignInExpired;
        connect(card->button(), &QAbstractButton::clicked, this, [this, action, signIn] {
            if (m_environment.operations && (signIn || !readOnly()))
                action();
        });
    }
    return holder;
}

void MessageCards::refreshRepairRow(QWidget* view)
{
    auto* row = view->findChild<RepairRow*>();
    const auto repair = m_environment.operations && m_entry.chatID
        ? m_environment.operations->chatRepair(*m_entry.chatID)
        : std::nullopt;
    if (row && repair)
        row->setRepair(*repair);
}

void MessageCards::answerProposal(bool confirm)
{
    EntryOperations* ops = m_environment.operations;
    if (!ops || readOnly() || !m_proposalID)
        return;
    // A proposal replaced or withdrawn since the row was drawn is left alone.
    if (ops->waitingProposal(m_entry) != m_proposalID)
        return;
    const QUuid proposal = *m_proposalID;
    ops->removePendingProposal(m_entry.productID);
    if (confirm)
        ops->performForemanProposal(proposal);
    else
        // Addressed to the proposal's own product, never the one on screen.
        ops->postForemanMessage(GateCards::cancelLine(), m_entry.productID);
}

void MessageCards::setEntry(const ConversationEntry& entry, const std::vector<MessageLayout::Item>& items,
                            const ChatGates& gates, std::optional<QUuid> proposalID)
{
    using Item = MessageLayout::Item;
    m_entry = entry;
    m_gates = gates;
    m_proposalID = proposalID;
    QHash<int, QWidget*> kept;
    QHash<int, QString> keys;
    QList<QWidget*> order;
    for (Item item : items) {
        if (item == Item::Header || item == Item::Content || item == Item::Attachments || item == Item::DeliveryRow)
            continue;
        const int slot = int(item);
        const QString key = keyFor(item);
        QWidget* view = m_views.take(slot);
        if (view && m_keys.value(slot) != key) {
            delete view;
            view = nullptr;
        }
        if (!view)
            view = make(item, key);
        if (!view)
            continue;
        if (item == Item::RepairRow)
            refreshRepairRow(view);
        kept.insert(slot, view);
        keys.insert(slot, key);
        order << view;
    }
    qDeleteAll(m_views);
    m_views = kept;
    // The uncommitted-changes card follows its block in place, keeping its fold.
    if (QWidget* holder = m_views.value(int(Item::DirtyTreeRow)); holder && m_environment.operations && entry.chatID)
        if (auto* row = holder->findChild<DirtyTreeRow*>())
            if (const auto block = m_environment.operations->dirtyTreeBlock(*entry.chatID))
                row->setBlock(*block);
    m_keys = keys;
    while (QLayoutItem* it = m_layout->takeAt(0))
        delete it;
    const bool ro = readOnly();
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        // The sign-in card stays usable in a read-only chat; the rows mind their own state.
        const Item item = Item(it.key());
        if (item != Item::SignInCard && item != Item::ExplainRow)
            it.value()->setEnabled(MessageLayout::usableWhenReadOnly(item) || !ro);
    }
    for (QWidget* w : std::as_const(order)) {
        m_layout->addWidget(w);
        cards::setShown(w, true);
    }
    // Rows that read the chat's records follow them, and hide while they have nothing to show.
    bool anyShown = false;
    for (QWidget* w : std::as_const(order)) {
        MessageRows::update(w, m_entry);
        anyShown = anyShown || !w->isHidden();
    }
    cards::setShown(this, anyShown);
}

} // namespace orvane
