/*
 * Builds a card with one row per need above a fixed note about permissions. The constructor lays
 * out the frame and leaves the row layout empty, and `showNeeds` fills it from the caller's list.
 * For each need the variant in `need.value` picks the title, symbol and detail line, while
 * `need.id()` looks up the state that picks the control on the right. Rows are not updated in
 * place: a changed state becomes visible only when `showNeeds` is called again with the new map.
 */
#include "automations/views/editor/AutomationNeedsSection.h"

#include "automations/views/editor/EditorViewServices.h"
#include "automations/views/editor/EditorWidgets.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane {

using namespace editorwidgets;

namespace {

// Picks the title by the variant's alternative. The final `else` stands for `Screen`, so a new
// alternative added to `AutomationNeed` would compile and be titled "Screen recording" until it
// gets a branch here.
QString needTitle(const AutomationNeed& need)
{
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            // `v` is a const reference, so the decayed type is what has to be compared; with plain
            // `decltype(v)` each test would be false and every need would fall to the last branch.
            if constexpr (std::is_same_v<V, AutomationNeed::Folder>)
                return uiText("The watched folder");
            else if constexpr (std::is_same_v<V, AutomationNeed::ReadFolder>)
                return uiText("A folder it reads");
            else if constexpr (std::is_same_v<V, AutomationNeed::Calendar>)
                return uiText("Calendar");
            else if constexpr (std::is_same_v<V, AutomationNeed::Mail>)
                return uiText("Letters in Mail");
            else if constexpr (std::is_same_v<V, AutomationNeed::Browser>)
                return uiText("Its own browser");
            else
                return uiText("Screen recording");
        },
        need.value);
}

// Tests the alternatives one at a time and falls back to the folder symbol, which is how `Folder`
// and `ReadFolder` come to share it. A new alternative would get it too.
kit::Symbol needSymbol(const AutomationNeed& need)
{
    if (std::holds_alternative<AutomationNeed::Browser>(need.value))
        return kit::Symbol::Globe;
    if (std::holds_alternative<AutomationNeed::Calendar>(need.value))
        return kit::Symbol::ClockArrows;
    if (std::holds_alternative<AutomationNeed::Mail>(need.value))
        return kit::Symbol::DocText;
    if (std::holds_alternative<AutomationNeed::Screen>(need.value))
        return kit::Symbol::CircleDotted;
    return kit::Symbol::Folder;
}

// A symbol drawn in the tertiary ink.
class NeedGlyph final : public QWidget {
public:
    NeedGlyph(kit::Symbol symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        // The 13-point symbol is centred in this fixed square: 2.5 + 13 + 2.5 = 18. Change the
        // size and the rectangle in `paintEvent` together.
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved during painting, not stored in the constructor, so a repaint uses
        // whatever `now()` gives at that moment.
        kit::paintSymbol(p, m_symbol, QRectF(2.5, 2.5, 13, 13), kit::colors::textTertiary().now());
    }

private:
    kit::Symbol m_symbol;
};

} // namespace

// Keeps a reference to `services`, which must therefore outlive this widget: `showNeeds` asks it
// for the home folder on every call.
AutomationNeedsSection::AutomationNeedsSection(EditorViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("editor.needs"));
    auto* c = column(this, 8);
    c->addWidget(new kit::Eyebrow(uiText("What it will need"), kit::colors::textSecondary(), this));
    auto* card = new kit::Card(10, kit::colors::panel(), kit::colors::line(), kit::Card::Shadow::No, this);
    auto* cardInner = new QWidget(card);
    auto* cardColumn = column(cardInner, 0);
    card->setContent(cardInner);
    m_needRows = new QVBoxLayout;
    m_needRows->setSpacing(0);
    // The row layout joins the column before the note does, so rows added later still appear above
    // the note.
    cardColumn->addLayout(m_needRows);
    auto* note = new QWidget(cardInner);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    noteRow->setSpacing(10);
    noteRow->addWidget(new NeedGlyph(kit::Symbol::MoonStars, note), 0, Qt::AlignTop);
    auto* noteText = column(new QWidget(note), 2);
    noteText->addWidget(plainLabel(uiText("Nobody approves anything while it runs"), 13, QFont::Medium,
                                   kit::colors::textPrimary(), noteText->parentWidget()));
    noteText->addWidget(caption(uiText("Claude's own permission questions are answered for it: its browser and the services "
                                       "you let it use are allowed, anything else is declined and listed in the run's "
                                       "report."),
                                noteText->parentWidget()));
    noteRow->addWidget(noteText->parentWidget(), 1);
    cardColumn->addWidget(note);
    c->addWidget(card);
}

void AutomationNeedsSection::showNeeds(const std::vector<AutomationNeed>& needs, const QHash<QString, NeedState>& states)
{
    // The loop below only appends, so the old rows have to go first; otherwise a second call would
    // stack the new rows under the previous ones.
    clearLayout(m_needRows);
    // A nested layout reports the widget its outermost layout is installed on, so this is the
    // inner content widget the constructor gave to the card, not the `kit::Card` itself.
    QWidget* card = m_needRows->parentWidget();
    const QString home = m_services.homeFolder();
    for (const AutomationNeed& need : needs) {
        const QString id = need.id();
        auto* rowWidget = new QWidget(card);
        rowWidget->setObjectName(QStringLiteral("need:") + id);
        auto* outer = column(rowWidget, 0);
        auto* r = new QHBoxLayout;
        r->setContentsMargins(12, 10, 12, 10);
        r->setSpacing(10);
        r->addWidget(new NeedGlyph(needSymbol(need), rowWidget), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainLabel(needTitle(need), 13, QFont::Medium, kit::colors::textPrimary(), rowWidget));
        // Both folder kinds show their own path, so two rows with the same title can be told
        // apart. The other kinds have a fixed sentence, with the last `else` again standing for
        // `Screen`.
        QString detail;
        if (const auto* f = std::get_if<AutomationNeed::Folder>(&need.value))
            detail = tildePath(f->path, home);
        else if (const auto* rf = std::get_if<AutomationNeed::ReadFolder>(&need.value))
            detail = tildePath(rf->path, home);
        else if (std::holds_alternative<AutomationNeed::Calendar>(need.value))
            detail = uiText("To know when a meeting ends.");
        else if (std::holds_alternative<AutomationNeed::Mail>(need.value))
            detail = uiText("To read new letters. Mail has to be open while it watches.");
        else if (std::holds_alternative<AutomationNeed::Browser>(need.value))
            detail = uiText("Chrome with no window and a profile of its own. It needs no permission and touches nothing of "
                            "yours.");
        else
            detail = uiText("For screenshots of apps on this Mac, taken by Orvane.");
        texts->addWidget(caption(detail, rowWidget));
        // The stretch of 1 gives the texts the spare width, which pushes the state control to the
        // right edge of the row.
        r->addLayout(texts, 1);
        r->addSpacing(8);
        // Presence is tested before reading because `QHash::value` returns a default-constructed
        // state for a missing id, and a need with no result yet would then look like one already
        // checked.
        const std::optional<NeedState> state = states.contains(id) ? std::optional(states.value(id)) : std::nullopt;
        QWidget* control = nullptr;
        if (!state) {
            control = new kit::Spinner(kit::Spinner::kSmall, rowWidget);
        } else {
            // Each case must set `control`, which is still null here and is dereferenced right
            // after the branch. There is no `default`, so compilers that warn about unhandled
            // enumerators can point out a new `NeedState`.
            switch (*state) {
            case NeedState::Ready:
                // The browser's detail line says it needs no permission, so its pill reads "Ready"
                // where other needs read "Allowed".
                control = new kit::StatePill(std::holds_alternative<AutomationNeed::Browser>(need.value) ? uiText("Ready")
                                                                                                         : uiText("Allowed"),
                                             kit::Symbol::Checkmark, kit::colors::good(), kit::colors::goodWash(), rowWidget);
                break;
            case NeedState::Blocked:
                control = new kit::StatePill(uiText("Refused"), kit::Symbol::XMark, kit::colors::attention(),
                                             kit::colors::attentionWash(), rowWidget);
                control->setToolTip(plainTip(
                    std::holds_alternative<AutomationNeed::Screen>(need.value)
                        ? uiText("Under Wayland no program may take pictures of other applications. Log in with an X11 "
                                 "session for screenshots.")
                        : uiText("This folder may not be read. Check its permissions, then open the editor again.")));
                break;
            case NeedState::NotFound:
                control = new kit::StatePill(uiText("Not found"), kit::Symbol::ExclamationTriangleFill,
                                             kit::colors::attention(), kit::colors::attentionWash(), rowWidget);
                control->setToolTip(plainTip(uiText("There is no folder at this path. Check it for typing mistakes, or "
                                                    "connect the drive it is on.")));
                break;
            case NeedState::Missing: {
                auto* install = new kit::OrvaneButton(uiText("Install Chrome"), kit::ButtonRole::Secondary, rowWidget);
                // The one state whose control can be clicked. The URL is copied into the handler
                // while the row is built, because `need` refers to an element of the caller's
                // vector, which may be gone by the time of the click. Without a URL the click does
                // nothing.
                connect(install, &QAbstractButton::clicked, this, [url = need.settingsURL()] {
                    if (url)
                        QDesktopServices::openUrl(*url);
                });
                control = install;
                break;
            }
            // These three states are shown alike, as a quiet label with no pill and no action.
            case NeedState::AtRunTime:
            case NeedState::AskNow:
            case NeedState::CheckNow:
                control = plainLabel(uiText("Checked when it runs"), 11, QFont::Normal, kit::colors::textTertiary(), rowWidget);
                break;
            }
        }
        // The same name is used in every row, so a particular control is found through its row,
        // which is named "need:" plus the id.
        control->setObjectName(QStringLiteral("needState"));
        r->addWidget(control, 0, Qt::AlignVCenter);
        outer->addLayout(r);
        // The last row gets a line as well, which separates the needs from the note below them.
        outer->addWidget(new kit::Hairline(kit::colors::line(), rowWidget));
        m_needRows->addWidget(rowWidget);
    }
}

bool AutomationNeedsSection::empty() const
{
    // Each need adds one widget to this layout, so it has no items before the first `showNeeds`
    // call and after a call with an empty list.
    return m_needRows->isEmpty();
}

} // namespace orvane
