/*
 * Shows which engines, models and depths a chat runs on, as a painted capsule button, and opens a
 * popup panel to change them. Both button and panel derive what they show from RunTitles, read
 * afresh from the model. The panel's controls write a choice to the model's run choices and do not
 * update themselves; the model's change notices then rebuild the panel and refresh the button. The
 * slider works the same way: it reports a wanted stop through its callback. A popup belongs to one
 * chat and session, so switching either closes it.
 */
#include "chat/views/composer/RunControl.h"

#include "chat/controls/ModelMenuNeighbours.h"
#include "core/ChatModel.h"
#include "core/RunChoiceSettings.h"
#include "kit/AccessibleName.h"
#include "kit/ClaudeModelMenu.h"
#include "kit/EngineMarks.h"
#include "kit/PopupPlacement.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QPointer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kPanelWidth = 336;
// sizeHint() and paintEvent() both use this height and the mark size below; the two must keep
// measuring the same thing.
constexpr int kButtonHeight = 23;
constexpr qreal kMarkSize = 10.5;

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with a factor
// of 0.55 ends at 0.275.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// The slider as screen readers see it: "Depth", the depth title as its value, and the
// increment and decrement actions.
class EffortSliderAccessible final : public QAccessibleWidget {
public:
    explicit EffortSliderAccessible(EffortSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider, uiText("Depth"))
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return slider()->label();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    // Goes through the slider's own stepping, so an assistive tool obeys the same end stops as
    // other callers of it.
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            slider()->increment();
        else if (name == decreaseAction())
            slider()->decrement();
    }
    int childCount() const override { return 0; }

private:
    EffortSlider* slider() const { return static_cast<EffortSlider*>(widget()); }
};

// Qt asks the installed factories by class name, so the string must match the slider's full name
// with its namespace. A null result lets Qt go on to other factories or a base class.
QAccessibleInterface* sliderAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1StringView("orvane::EffortSlider") && object && object->isWidgetType())
        return new EffortSliderAccessible(static_cast<EffortSlider*>(object));
    return nullptr;
}

QLabel* textLabel(const QString& text, const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Set before the text, so that a title with markup characters is shown as it is and not read
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    kit::ThemeInk::apply(l, {{QPalette::WindowText, color}});
    return l;
}

// A small lightning bolt before the slider.
class Bolt final : public QWidget {
public:
    explicit Bolt(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(10, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath bolt;
        bolt.moveTo(6, 0);
        bolt.lineTo(1, 7);
        bolt.lineTo(5, 7);
        bolt.lineTo(4, 12);
        bolt.lineTo(9, 5);
        bolt.lineTo(5, 5);
        bolt.closeSubpath();
        p.fillPath(bolt, kit::colors::textTertiary().now());
    }
};

} // namespace

// ---- slider ---------------------------------------------------------------------------

EffortSlider::EffortSlider(int count, int index, QString label, std::function<void(int)> change, int height,
                           QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_index(index)
    , m_label(std::move(label))
    , m_change(std::move(change))
    , m_height(height)
{
    // A static local runs its initialiser once per process. The panel makes new sliders at every
    // rebuild, and each would otherwise install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(sliderAccessible);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("runControl.depth"));
    setAccessibleName(uiText("Depth"));
    setFixedHeight(height);
    setMinimumWidth(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The index is left alone here: the callback stores the new choice, and the panel's rebuild makes
// a slider that stands on it. No next stop means no call.
void EffortSlider::increment()
{
    if (const auto stop = steps().increment(m_index))
        m_change(*stop);
}

void EffortSlider::decrement()
{
    if (const auto stop = steps().decrement(m_index))
        m_change(*stop);
}

void EffortSlider::dragTo(double x)
{
    // A press or drag that stays on the current stop reports nothing, so it does not write the
    // same choice again.
    if (const auto stop = steps().stopAt(x); stop && *stop != m_index)
        m_change(*stop);
}

void EffortSlider::mousePressEvent(QMouseEvent* event)
{
    dragTo(event->position().x());
}

void EffortSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position().x());
}

// Painted back to front: the track, the accent fill, the stop dots and then the thumb, which
// covers the dot of its own stop.
void EffortSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const EffortSteps s = steps();
    const double h = height();
    const double d = s.thumbDiameter();
    const int shown = s.shownStop(m_index);
    p.setPen(Qt::NoPen);
    p.setBrush(kit::colors::track().now());
    p.drawRoundedRect(QRectF(0, 0, width(), h), h / 2, h / 2);
    const double thumbCentre = s.centre(shown);
    p.setBrush(kit::colors::accent().now());
    // The fill reaches 3 pixels past the thumb's right edge: with the thumb centred at 50 and 16
    // wide, it ends at 50 + 8 + 3 = 61.
    p.drawRoundedRect(QRectF(0, 0, thumbCentre + d / 2 + 3, h), h / 2, h / 2);
    for (int k = 0; k < m_count; ++k) {
        // Dots up to the shown stop lie on the accent fill and take its contrast colour. With stop
        // 2 of five shown, dots 0 to 2 do so and 3 and 4 use the muted text colour.
        const QColor dot = k <= shown ? withAlpha(kit::colors::onAccent().now(), 0.55)
                                      : withAlpha(kit::colors::textTertiary().now(), 0.45);
        p.setBrush(dot);
        p.drawEllipse(QPointF(s.centre(k), h / 2), 1.75, 1.75);
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(kit::colors::line().now(), 1));
    p.drawEllipse(QPointF(thumbCentre, h / 2), d / 2, d / 2);
}

// ---- panel ----------------------------------------------------------------------------

RunControlPanel::RunControlPanel(ChatModel& model, ClaudeSession session, std::optional<QUuid> chatID,
                                 QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
    , m_chatID(chatID)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("runControl.panel"));
    setFixedWidth(kPanelWidth);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    rebuild();
    // Queued because the change often starts in one of the panel's own controls. A direct rebuild
    // would take the rows apart while that control is still handling its mouse or selection event.
    for (auto change : {ChatModel::Change::Settings, ChatModel::Change::ClaudeModels, ChatModel::Change::CodexModels})
        model.whenChanged(change, this, [this] { rebuild(); }, Qt::QueuedConnection);
    connect(&model.conversations(), &ConversationStore::chatsChanged, this, &RunControlPanel::rebuild,
            Qt::QueuedConnection);
}

// A Claude model without depth gets no slider in rebuild(), nor does an engine that the chat mode
// leaves out.
EffortSlider* RunControlPanel::slider(Engine engine) const
{
    return engine == Engine::Claude ? m_claudeSlider.data() : m_codexSlider.data();
}

void RunControlPanel::rebuild()
{
    // takeAt() hands over the layout item, which is deleted here, but deleting it does not delete
    // its widget. The widget goes later, from the event loop, so it may still be on the call
    // stack.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_rows = 0;
    const RunTitles::Inputs in = RunTitles::of(m_model, m_chatID);
    // The chat mode decides which engines get a row and in what order. With two engines the column
    // holds a row, a line and a row.
    const auto engines = RunTitles::engines(m_model.settings().chatMode);
    for (Engine engine : engines) {
        if (m_rows > 0) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setObjectName(QStringLiteral("runControl.separator"));
            m_column->addWidget(line);
        }
        ++m_rows;
        auto* row = new QWidget(this);
        row->setObjectName(engine == Engine::Claude ? QStringLiteral("runControl.claude")
                                                    : QStringLiteral("runControl.codex"));
        auto* box = new QVBoxLayout(row);
        box->setContentsMargins(14, 12, 14, 12);
        box->setSpacing(10);
        auto* header = new QHBoxLayout;
        header->addWidget(new kit::EngineGlyph(engine, 12, kit::colors::textPrimary(), row));
        header->addWidget(textLabel(engine == Engine::Claude ? QStringLiteral("Claude") : QStringLiteral("Codex"),
                                    kit::fonts::themeFont(13, QFont::Medium), kit::colors::textPrimary(), row));
        header->addStretch(1);
        header->addSpacing(8);
        if (engine == Engine::Claude) {
            auto* models = new kit::ClaudeModelMenu(claudeModelMenuNeighbours(m_model), m_chatID, std::nullopt, row);
            models->setAccessibleName(uiText("Claude model"));
            header->addWidget(models);
        } else {
            auto* picker = new QComboBox(row);
            picker->setObjectName(QStringLiteral("runControl.codexModel"));
            const QStringList slugs = RunTitles::codexPickerSlugs(in);
            for (const QString& slug : slugs) {
                const CodexModel* m = in.codex.model(slug);
                // The empty slug stands for the automatic choice. A slug the model list does not
                // know is shown as it is, so a stored choice still has a readable entry.
                picker->addItem(slug.isEmpty() ? uiText("Automatic") : m ? m->menuName() : slug, slug);
            }
            // indexOf() gives -1 for a choice that is not in the list; the maximum turns that into
            // 0, the first entry.
            picker->setCurrentIndex(std::max<int>(int(slugs.indexOf(in.choices.codexModel)), 0));
            // activated comes from the user's picks, not from setCurrentIndex(), so filling the
            // box writes nothing back.
            connect(picker, &QComboBox::activated, this, [this, picker](int index) {
                const QString slug = picker->itemData(index).toString();
                // Compared with the choice as it is now, not with the inputs read when the row was
                // built. Picking the current model again changes nothing.
                if (slug == RunTitles::of(m_model, m_chatID).choices.codexModel)
                    return;
                const auto levels = m_model.codexModels().levels(slug);
                m_model.runChoices().setCodexModel(m_chatID, slug, {levels.begin(), levels.end()});
            });
            picker->setAccessibleName(uiText("Codex model"));
            kit::nameByLabel(picker);
            m_codexPicker = picker;
            header->addWidget(picker);
        }
        box->addLayout(header);

        auto* depth = new QHBoxLayout;
        depth->setSpacing(8);
        depth->addWidget(new Bolt(row));
        const QString title = RunTitles::depthTitle(engine, in);
        if (engine == Engine::Codex) {
            // The callback holds its own copy of the levels, since the local list is gone by the
            // time the slider moves. The stop is an index into that same list, the one the slider
            // was counted from.
            const auto levels = RunTitles::codexLevels(in);
            auto* s = new EffortSlider(int(levels.size()), RunTitles::codexStop(in), title, [this, levels](int stop) {
                m_model.runChoices().setCodexEffortAt(m_chatID, levels, stop);
            }, 22, row);
            m_codexSlider = s;
            depth->addWidget(s, 1);
        } else if (RunTitles::claudeHasDepth(in)) {
            const auto levels = RunTitles::claudeLevels(in);
            auto* s = new EffortSlider(int(levels.size()), RunTitles::claudeStop(in), title, [this, levels](int stop) {
                m_model.runChoices().setClaudeEffortAt(m_chatID, levels, stop);
            }, 22, row);
            m_claudeSlider = s;
            depth->addWidget(s, 1);
        } else {
            // Takes the slider's place, so the title stays at the right edge.
            depth->addStretch(1);
        }
        QLabel* depthLabel = textLabel(title, kit::fonts::smallText(), kit::colors::textSecondary(), row);
        depthLabel->setObjectName(QStringLiteral("runControl.depthTitle"));
        // A fixed width keeps the slider the same length whichever depth title is shown.
        depthLabel->setFixedWidth(128);
        depthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        depth->addWidget(depthLabel);
        box->addLayout(depth);

        if (engine == Engine::Claude && m_session == ClaudeSession::Live) {
            QLabel* note = textLabel(
                uiText("This chat is already running — Claude picks the model up on its next session here."),
                kit::fonts::themeFont(10.5, QFont::Normal), kit::colors::textTertiary(), row);
            note->setObjectName(QStringLiteral("runControl.liveNote"));
            note->setWordWrap(true);
            box->addWidget(note);
        }
        m_column->addWidget(row);
    }
    adjustSize();
}

// ---- button ---------------------------------------------------------------------------

RunControl::RunControl(ChatModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("composer.runControl"));
    setAccessibleName(uiText("What this message runs on"));
    setCursor(Qt::PointingHandCursor);
    setFont(kit::fonts::themeFont(11, QFont::Normal));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &RunControl::openPanel);
    // Called directly, unlike the panel's rebuild: refresh() deletes no widgets, so it can run
    // inside the handler that made the change.
    for (auto change : {ChatModel::Change::Settings, ChatModel::Change::ClaudeModels, ChatModel::Change::CodexModels})
        model.whenChanged(change, this, [this] { refresh(); });
    connect(&model.conversations(), &ConversationStore::chatsChanged, this, &RunControl::refresh);
    refresh();
}

void RunControl::setChat(ClaudeSession session, std::optional<QUuid> chatID)
{
    if (m_session == session && m_chatID == chatID)
        return;
    m_session = session;
    m_chatID = chatID;
    // An open panel keeps the session and chat it was built with. Left open, it would go on
    // changing the former chat.
    if (m_popup)
        m_popup->close();
    refresh();
}

ChatEngineMode RunControl::mode() const
{
    return m_model.settings().chatMode;
}

// Lists the texts in the order paintEvent() draws them, leaving out an empty depth.
QStringList RunControl::shownTexts() const
{
    const RunTitles::Inputs in = RunTitles::of(m_model, m_chatID);
    QStringList out;
    for (Engine e : RunTitles::engines(mode())) {
        out << RunTitles::modelTitle(e, in);
        if (const QString depth = RunTitles::effortTitle(e, in); !depth.isEmpty())
            out << depth;
    }
    return out;
}

void RunControl::refresh()
{
    setToolTip(RunTitles::tooltip(mode()));
    setAccessibleDescription(RunTitles::summary(mode(), RunTitles::of(m_model, m_chatID)));
    // The titles decide the width, so the layout must ask for sizeHint() again; a repaint alone
    // could leave new text in the old width.
    updateGeometry();
    update();
}

// Adds up the same pieces paintEvent() draws; a gap changed in one must change in the other. The
// 14 is 7 pixels of padding at each end. With a model title 60 wide and a depth 30 wide, one
// engine needs 14 + 11 + 4 + 60 + 4 + 30 = 123, and a second one alike adds 19 for the arrow and
// 109 for itself, 251 in all.
QSize RunControl::sizeHint() const
{
    const QFontMetrics fm(font());
    const RunTitles::Inputs in = RunTitles::of(m_model, m_chatID);
    int width = 14;
    bool first = true;
    for (Engine e : RunTitles::engines(mode())) {
        if (!first)
            width += 5 + 9 + 5;
        first = false;
        width += qCeil(kMarkSize) + 4 + fm.horizontalAdvance(RunTitles::modelTitle(e, in));
        if (const QString depth = RunTitles::effortTitle(e, in); !depth.isEmpty())
            width += 4 + fm.horizontalAdvance(depth);
    }
    return {width, kButtonHeight};
}

void RunControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0, (height() - kButtonHeight) / 2.0, width(), kButtonHeight);
    // The highlight stays while the popup is open, even when the pointer has left the button.
    if (m_hovering || (m_popup && m_popup->isVisible())) {
        p.setPen(Qt::NoPen);
        p.setBrush(kit::colors::hoverFill().now());
        p.drawRoundedRect(capsule, kButtonHeight / 2.0, kButtonHeight / 2.0);
    }
    const RunTitles::Inputs in = RunTitles::of(m_model, m_chatID);
    const QFontMetrics fm(font());
    const qreal mid = capsule.center().y();
    qreal x = 7;
    bool first = true;
    p.setFont(font());
    for (Engine e : RunTitles::engines(mode())) {
        // The arrow between two engines: an 8 pixel shaft and two strokes for its head. It takes 5
        // + 9 + 5 pixels, as sizeHint() counts it.
        if (!first) {
            x += 5;
            p.setPen(QPen(withAlpha(kit::colors::textTertiary().now(), 0.7), 1.2));
            p.drawLine(QPointF(x, mid), QPointF(x + 8, mid));
            p.drawLine(QPointF(x + 5, mid - 3), QPointF(x + 8, mid));
            p.drawLine(QPointF(x + 5, mid + 3), QPointF(x + 8, mid));
            x += 9 + 5;
        }
        first = false;
        kit::EngineGlyph::paint(p, e, QRectF(x, mid - kMarkSize / 2, kMarkSize, kMarkSize),
                                kit::colors::textSecondary().now());
        x += kMarkSize + 4;
        const QString model = RunTitles::modelTitle(e, in);
        p.setPen(kit::colors::textSecondary().now());
        // drawText() wants the baseline, not the middle. With the middle at 11.5, an ascent of 12
        // and a descent of 4, the baseline is 15.5 and the text runs from 3.5 to 19.5, centred.
        p.drawText(QPointF(x, mid + (fm.ascent() - fm.descent()) / 2.0), model);
        x += fm.horizontalAdvance(model);
        if (const QString depth = RunTitles::effortTitle(e, in); !depth.isEmpty()) {
            x += 4;
            p.setPen(kit::colors::textTertiary().now());
            p.drawText(QPointF(x, mid + (fm.ascent() - fm.descent()) / 2.0), depth);
            x += fm.horizontalAdvance(depth);
        }
    }
}

void RunControl::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RunControl::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RunControl::openPanel()
{
    // A second click while the popup exists closes it and does not open another.
    if (m_popup) {
        m_popup->close();
        return;
    }
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("runControl.popup"));
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new RunControlPanel(m_model, m_session, m_chatID, popup);
    layout->addWidget(m_panel);
    // The popup's height is used below to place it, so it must have its final size first.
    popup->adjustSize();
    // Above the button, its left edge on the button's.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_popup = popup;
    // The capsule's highlight depends on the popup, so the button is repainted once the popup is
    // gone.
    connect(popup, &QObject::destroyed, this, [this] { update(); });
    // With the button's top at 700 and a popup 200 tall, the popup starts at 700 - 200 - 4 = 496,
    // which leaves a gap of 4.
    kit::showPopupAt(popup, QPoint(topLeft.x(), topLeft.y() - popup->height() - 4), this);
    update();
}

} // namespace orvane
