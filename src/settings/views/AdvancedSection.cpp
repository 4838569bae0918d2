/*
 * Builds a foldable card of controls and keeps it in step with the settings draft in both
 * directions. A user's edit goes from the control's signal into a setter of m_draft and then
 * through edited(), which updates the dependent row and emits draftEdited(); showDraft() goes the
 * other way and fills the controls. The constructor relies on its order: m_content exists before
 * folderRow() uses it as a parent, and the controls exist before showDraft() touches them. The
 * header is a plain widget, so an event filter makes it act as a button for mouse and keyboard.
 */
#include "settings/views/AdvancedSection.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "kit/Symbols.h"
#include "model/common/UiText.h"
#include "settings/SettingsDraft.h"
#include "settings/views/SettingRow.h"
#include "settings/views/SettingsViewServices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <string_view>

namespace orvane {

namespace {

// The disclosure's arrow: right while closed, down while open.
class DisclosureArrow final : public QWidget {
public:
    explicit DisclosureArrow(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(10, 10);
    }
    void setOpen(bool open)
    {
        m_open = open;
        // Only schedules a repaint; paintEvent() then picks the symbol from m_open.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(painter, m_open ? kit::Symbol::ChevronDown : kit::Symbol::ChevronRight, QRectF(rect()),
                         kit::colors::textFaint().now());
    }

private:
    bool m_open = false;
};

QFont monospaced(qreal pixels)
{
    QFont font = kit::fonts::themeFont(pixels, QFont::Normal);
    font.setFamily(QStringLiteral("monospace"));
    // The hint lets Qt choose another fixed-width font where no family has this name.
    font.setStyleHint(QFont::Monospace);
    return font;
}

// `format` holds the number as "%lld" ("%lld min").
QSpinBox* stepper(int low, int high, int step, const QString& format, const char* name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setSingleStep(step);
    // A spin box draws its own number, so the text around the placeholder becomes prefix and
    // suffix. In "%lld min" the placeholder is at 0, which gives an empty prefix and the suffix "
    // min"; 4 is the length of "%lld". Without a placeholder the bare number is shown.
    const qsizetype at = format.indexOf(QStringLiteral("%lld"));
    if (at >= 0) {
        box->setPrefix(format.left(at));
        box->setSuffix(format.mid(at + 4));
    }
    box->setFont(monospaced(11.5));
    box->setObjectName(QString::fromLatin1(name));
    // Typed values snap to the steps the buttons take.
    box->setStepType(QAbstractSpinBox::DefaultStepType);
    return box;
}

} // namespace

AdvancedSection::AdvancedSection(SettingsViewServices& services, SettingsDraft& draft, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_draft(draft)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(0);

    m_label = new QWidget(this);
    m_label->setObjectName(QStringLiteral("advanced.disclosure"));
    m_label->setAccessibleName(uiText("Advanced"));
    // Without a focus policy the header would never get the key presses that the event filter
    // handles.
    m_label->setFocusPolicy(Qt::StrongFocus);
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->installEventFilter(this);
    auto* labelRow = new QHBoxLayout(m_label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(8);
    auto* arrow = new DisclosureArrow(m_label);
    m_chevron = arrow;
    labelRow->addWidget(arrow, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* labelTexts = new QVBoxLayout;
    labelTexts->setSpacing(2);
    auto* title = kit::plainLabel(uiText("Advanced"), 11.5, QFont::Medium, kit::colors::textPrimary(), m_label);
    // Clicks on the texts pass through to m_label, where the event filter sees them.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelTexts->addWidget(title);
    auto* warning = kit::plainLabel(uiText("Orvane normally decides all of this itself. Open it only when something is broken."),
                                    11, QFont::Normal, kit::colors::textTertiary(), m_label);
    warning->setWordWrap(true);
    warning->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelTexts->addWidget(warning);
    labelRow->addLayout(labelTexts, 1);
    column->addWidget(m_label);

    m_content = new QWidget(this);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 14, 0, 0);
    content->setSpacing(14);
    // folderRow() stores the new field in the member passed as its fourth argument, so m_stateDir
    // and m_engineHome are set only once these calls return.
    content->addWidget(folderRow(uiText("State directory"), uiText("~/.claude/supervisor"),
                                 uiText("Where the engine writes usage, instances and the queue."), m_stateDir,
                                 "advanced.stateDir"));
    content->addWidget(folderRow(uiText("Engine home"), uiText("Detected automatically"),
                                 uiText("The orchestration checkout — read for lessons and standards. Optional."),
                                 m_engineHome, "advanced.engineHome"));
    content->addWidget(new kit::Hairline(kit::colors::line(), m_content));

    m_poll = stepper(SettingsDraft::kMinPollSeconds, SettingsDraft::kMaxPollSeconds, 1, uiText("%llds"), "advanced.poll",
                     m_content);
    content->addWidget(new SettingRow(uiText("Refresh interval"), uiText("How often live state is polled."), m_poll, m_content));
    content->addWidget(new kit::Hairline(kit::colors::line(), m_content));

    // The switch and the row that depends on it share a box, so no line stands between them and
    // the gap closes when the wait row is hidden.
    auto* askBox = new QWidget(m_content);
    auto* ask = new QVBoxLayout(askBox);
    ask->setContentsMargins(0, 0, 0, 0);
    ask->setSpacing(14);
    m_askUser = SettingRow::settingSwitch(QStringLiteral("advanced.askUser"), askBox);
    ask->addWidget(new SettingRow(uiText("Answer workers' questions myself"),
                                  uiText("Codex reads a worker's question first and answers what it can. What only you can "
                                         "decide waits for you. When this is off, the worker takes the safe default right "
                                         "away."),
                                  m_askUser, askBox));
    m_wait = stepper(SettingsDraft::kMinWaitMinutes, SettingsDraft::kMaxWaitMinutes, SettingsDraft::kWaitStep,
                     uiText("%lld min"), "advanced.wait", askBox);
    m_waitRow = new SettingRow(uiText("Wait for my answer"),
                               uiText("How long such a question waits for you. Then the worker takes the safe default; what "
                                      "only you may decide is left undone, and the run says what would unblock it."),
                               m_wait, askBox);
    ask->addWidget(m_waitRow);
    content->addWidget(askBox);
    content->addWidget(new kit::Hairline(kit::colors::line(), m_content));

    m_keepAwake = SettingRow::settingSwitch(QStringLiteral("advanced.keepAwake"), m_content);
    content->addWidget(new SettingRow(uiText("Keep the Mac awake while work runs"),
                                      uiText("While work can go on without you, the Mac does not fall asleep on its own. It "
                                             "is let go the moment everything waits for you or is done. A closed lid or a "
                                             "flat battery still stops it."),
                                      m_keepAwake, m_content));
    content->addWidget(new kit::Hairline(kit::colors::line(), m_content));
    m_shareLinks = SettingRow::settingSwitch(QStringLiteral("advanced.shareLinks"), m_content);
    content->addWidget(new SettingRow(uiText("Links to the phone"),
                                      uiText("Sites, pages, notes and files an agent shares, or that you open from a chat, "
                                             "open on your phone over this Wi-Fi only. A link opens only what it was made "
                                             "for. Off, nothing answers."),
                                      m_shareLinks, m_content));
    // It follows the live store, not the draft: links answer until a switched-off draft is saved.
    if (QWidget* links = m_services.sharedLinks(m_content))
        content->addWidget(links);
    column->addWidget(m_content);
    // Starts closed, like m_open and the arrow; from then on setOpen() changes all three together.
    m_content->setVisible(false);

    // textEdited fires for the user's edits but not for setText(), so showDraft() and the folder
    // chooser do not come back through here.
    connect(m_stateDir, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.setStateDirPath(text);
        edited();
    });
    connect(m_engineHome, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.setOrchestratorHome(text);
        edited();
    });
    // valueChanged also fires for setValue(), which is why showDraft() blocks the signals of the
    // spin boxes.
    connect(m_poll, &QSpinBox::valueChanged, this, [this](int seconds) {
        m_draft.setPollSeconds(seconds);
        edited();
    });
    connect(m_wait, &QSpinBox::valueChanged, this, [this](int minutes) {
        m_draft.setAskUserWaitMinutes(minutes);
        edited();
    });
    connect(m_askUser, &QAbstractButton::toggled, this, [this](bool on) {
        m_draft.setAskUserEnabled(on);
        edited();
    });
    connect(m_keepAwake, &QAbstractButton::toggled, this, [this](bool on) {
        m_draft.setKeepAwakeWhileWorking(on);
        edited();
    });
    connect(m_shareLinks, &QAbstractButton::toggled, this, [this](bool on) {
        m_draft.setShareLinksEnabled(on);
        edited();
    });
    showDraft();
}

// `field` is an output: it receives the new line edit. `name` becomes the object name and also
// decides which draft setter the Choose button uses.
QWidget* AdvancedSection::folderRow(const QString& title, const QString& placeholder, const QString& help,
                                    QLineEdit*& field, const char* name)
{
    auto* box = new QWidget(m_content);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(kit::plainLabel(title, 11.5, QFont::Medium, kit::colors::textPrimary(), box));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    field = new QLineEdit(box);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(title);
    field->setPlaceholderText(placeholder);
    field->setFont(monospaced(11));
    field->setFixedHeight(29);
    row->addWidget(field, 1);
    auto* choose = new kit::OrvaneButton(uiText("Choose…"), kit::ButtonRole::Secondary, box);
    choose->setAccessibleName(uiText("Choose…") + QStringLiteral(" ") + title);
    row->addWidget(choose);
    column->addLayout(row);
    auto* explanation = kit::plainLabel(help, 9.5, QFont::Normal, kit::colors::textFaint(), box);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // The click handler runs long after this call has returned, so it captures copies of the
    // pointer and of the flag below.
    QLineEdit* target = field;
    // string_view compares the characters, where comparing two char pointers would only compare
    // addresses.
    const bool stateDir = std::string_view(name) == "advanced.stateDir";
    connect(choose, &QAbstractButton::clicked, this, [this, target, stateDir] {
        const std::optional<QString> folder = m_services.chooseFolder(this, target->text());
        if (!folder)
            return;
        // setText() does not emit textEdited, so the draft is written and edited() called by hand.
        target->setText(*folder);
        if (stateDir)
            m_draft.setStateDirPath(*folder);
        else
            m_draft.setOrchestratorHome(*folder);
        edited();
    });
    return box;
}

// Call it after the draft's setter, not before: the wait row's visibility is read back from the
// draft.
void AdvancedSection::edited()
{
    m_waitRow->setVisible(m_draft.draft().askUserEnabled);
    emit draftEdited();
}

void AdvancedSection::setOpen(bool open)
{
    m_open = open;
    m_content->setVisible(open);
    // The member is a plain QWidget because the arrow's class is local to this file. The
    // constructor stores nothing but a DisclosureArrow in it, which is what makes the cast valid.
    static_cast<DisclosureArrow*>(m_chevron)->setOpen(open);
}

// Returning true consumes the event, so a left release or a press of Space, Return or Enter
// toggles the card and goes no further. Everything else goes on to the base class and the header's
// normal handling.
bool AdvancedSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            setOpen(!m_open);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                setOpen(!m_open);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AdvancedSection::showDraft()
{
    const AppSettings& d = m_draft.draft();
    // Filling the controls must not count as an edit, or showing the draft would write back into
    // it. The blockers hold until the function returns.
    const QSignalBlocker a(m_stateDir), b(m_engineHome), c(m_poll), e(m_wait);
    // setText() moves the cursor to the end and drops the undo history, so a field that already
    // shows the right text is left alone.
    if (m_stateDir->text() != d.stateDirPath)
        m_stateDir->setText(d.stateDirPath);
    if (m_engineHome->text() != m_draft.orchestratorHomeText())
        m_engineHome->setText(m_draft.orchestratorHomeText());
    // Rounding NaN or infinity to an integer gives no usable number, so those show the minimum.
    // Other values are rounded to whole seconds, 4.6 to 5 for example, before the box applies its
    // range.
    m_poll->setValue(std::isfinite(d.pollSeconds) ? int(std::lround(d.pollSeconds)) : SettingsDraft::kMinPollSeconds);
    m_wait->setValue(d.askUserWaitMinutes);
    m_askUser->showValue(d.askUserEnabled);
    m_keepAwake->showValue(d.keepAwakeWhileWorking);
    m_shareLinks->showValue(d.shareLinksEnabled);
    // edited() is not called from here, so the dependent row is updated directly.
    m_waitRow->setVisible(d.askUserEnabled);
}

} // namespace orvane
