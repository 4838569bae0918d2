/*
 * Draws a message's blocks as widgets: a worker's step, a markdown text, a foldable consult card
 * and plain text. Data comes in whole through one setter for each view, which can be called again
 * with newer data and changes the existing widgets in place. Steps and consult cards keep a copy
 * of their input and derive what shows from it in refresh; markdown and plain blocks hand theirs
 * straight on. Markdown and consult answers also read the find mark and link operations from the
 * environment, where either pointer may be null. Painted parts look up their colours at each
 * paint, while a label keeps the colour it was last given.
 */
#include "chat/views/entries/BlockViews.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryFind.h"
#include "kit/Motion.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "prose/views/MarkdownProse.h"

#include <QFontDatabase>
#include <QHash>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace orvane {

namespace {

QFont textFont(qreal pixels, QFont::Weight weight = QFont::Normal)
{
    return kit::fonts::themeFont(pixels, weight);
}

QLabel* plainLabel(QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(parent);
    // What agents wrote is shown as written: never rich text, never a link.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Changes only the WindowText role in a copy of the label's palette. The colour is fixed at the
// call, so a change of state or colour scheme reaches the label only through another call.
void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

namespace {

// The room a step's layout keeps for its mark, laid out as a widget of its size would be
// (spaced from the words, which a layout does not do for an empty item).
class ActivityMarkRoom final : public QSpacerItem {
public:
    ActivityMarkRoom()
        : QSpacerItem(5, 14, QSizePolicy::Fixed, QSizePolicy::Fixed)
    {
        // Keeps the mark beside the first line when a detail below the words makes the row taller.
        setAlignment(Qt::AlignTop);
    }
    // A plain spacer answers true, and the box layout would then leave out the row's spacing of 8.
    // With it the words start at 2 (margin) + 5 (mark) + 8 = 15.
    [[nodiscard]] bool isEmpty() const override { return false; }
};

} // namespace

// The 5-wide column of a step's status: a dot while running, a check or a cross after. The
// step draws it in the room its layout keeps for it: a long conversation makes many steps, and
// a widget each costs every one of them.
class ActivityBlock::Mark final {
public:
    // The room is created here, but the step's layout owns and deletes it once it is added; the
    // mark only keeps a pointer to read its geometry.
    explicit Mark(ActivityBlock* owner)
        : m_owner(owner)
        , m_room(new ActivityMarkRoom)
    {
    }
    // The animation's callback captures this mark, so it must not outlive it. Deleting it here
    // also takes it off its parent, the step, which therefore does not delete it a second time.
    // The room is left to the layout.
    ~Mark() { delete m_animation; }
    // A copy would delete the same animation twice.
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    // The room, for the step's layout to own.
    [[nodiscard]] QSpacerItem* room() const { return m_room; }
    // Starts, keeps or ends the pulse to match the status. The motion setting is read at each
    // call, so switching it takes effect with the step's next update.
    void setStatus(BlockActivity::Status status)
    {
        m_status = status;
        const bool pulse = status == BlockActivity::Status::Running && kit::Motion::shared().enabled();
        // A pulse already under way is left alone, so repeated updates of a running step do not
        // throw it back to full opacity.
        if (pulse && !m_animation) {
            // Full opacity to 0.35 and back, a second each way, for as long as the step runs.
            m_animation = new QVariantAnimation(m_owner);
            m_animation->setDuration(2000);
            m_animation->setKeyValueAt(0, 1.0);
            m_animation->setKeyValueAt(0.5, 0.35);
            m_animation->setKeyValueAt(1, 1.0);
            // The curve bends the progress of the whole two-second loop, not of each half. At 500
            // ms the eased progress is about 0.15, which gives an opacity of about 0.81 where a
            // straight line would give 0.675.
            m_animation->setEasingCurve(QEasingCurve::InOutSine);
            m_animation->setLoopCount(-1);
            QObject::connect(m_animation, &QVariantAnimation::valueChanged, m_owner, [this](const QVariant& v) {
                m_opacity = v.toReal();
                // Only the mark's few pixels are repainted at each tick, not the whole step.
                m_owner->update(m_room->geometry());
            });
            m_animation->start();
        } else if (!pulse && m_animation) {
            delete m_animation;
            m_animation = nullptr;
            // The pulse may end at any opacity. Without this, a step still running after motion
            // was turned off would keep a half-faded dot.
            m_opacity = 1;
        }
        // A change such as running to failed has to be repainted even when no animation ticks.
        m_owner->update(m_room->geometry());
    }
    [[nodiscard]] bool pulsing() const { return m_animation != nullptr; }

    void paint(QPainter& p) const
    {
        p.save();
        // The painter belongs to the step. From here on the coordinates are the room's own, 0 to 5
        // across and 0 to 14 down, wherever the layout has put it.
        p.translate(m_room->geometry().topLeft());
        // The symbols are wider than the column, which cuts them.
        p.setClipRect(QRect(QPoint(0, 0), m_room->geometry().size()), Qt::IntersectClip);
        p.setRenderHint(QPainter::Antialiasing);
        switch (m_status) {
        case BlockActivity::Status::Running: {
            QColor c = kit::colors::accentStrong().now();
            // Multiplied, not set, so an accent that is itself translucent stays so: an alpha of
            // 0.8 at the pulse's low point becomes 0.8 × 0.35 = 0.28.
            c.setAlphaF(c.alphaF() * m_opacity);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QRectF(0, 5, 5, 5));
            break;
        }
        case BlockActivity::Status::Done:
            // The 8-wide box runs from -1.5 to 6.5, centred on the 5-wide column, so the clip
            // takes 1.5 off each side.
            kit::paintSymbol(p, kit::Symbol::Checkmark, QRectF(-1.5, 3, 8, 8), kit::colors::textFaint().now());
            break;
        case BlockActivity::Status::Failed:
            kit::paintSymbol(p, kit::Symbol::XMark, QRectF(-1.5, 3, 8, 8), kit::colors::problem().now());
            break;
        case BlockActivity::Status::Unknown:
            kit::paintSymbol(p, kit::Symbol::CircleDotted, QRectF(-1.5, 3, 8, 8), kit::colors::textFaint().now());
            break;
        }
        p.restore();
    }

private:
    ActivityBlock* m_owner;
    QSpacerItem* m_room;
    // Replaced before the first paint, since the step's constructor ends by setting its status.
    BlockActivity::Status m_status = BlockActivity::Status::Done;
    QVariantAnimation* m_animation = nullptr;
    qreal m_opacity = 1;
};

// A step's phrase and the object apart from it, drawn where two plain labels in a row, 5 apart,
// would draw them: a long conversation makes many steps, and a label each costs every one of
// them. The object's full text is its tooltip.
class ActivityBlock::Words final : public QWidget {
public:
    explicit Words(QWidget* parent)
        : QWidget(parent)
        , m_phraseFont(textFont(10.5))
        , m_objectFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
    {
        m_objectFont.setPixelSize(11);
    }
    // Takes the texts and measures them once, so that sizeHint, painting and the tooltip's hit
    // test all work from the same stored sizes.
    void present(const QString& phrase, const std::optional<QString>& object, bool failed)
    {
        // Kept outside the comparison below: a step that fails with unchanged words needs a
        // repaint but no new layout.
        m_failed = failed;
        // Compares the full object, not the shortened one, since two long objects can look alike
        // once their middles are cut.
        if (phrase != m_phrase || object != m_fullObject) {
            m_phrase = phrase;
            m_fullObject = object;
            m_phraseSize = textSize(m_phraseFont, m_phrase);
            // Cut in the middle at 420 pixels, so both the start and the end stay readable. The
            // full text is kept for the tooltip and the accessible name.
            m_object = object ? QFontMetrics(m_objectFont).elidedText(*object, Qt::ElideMiddle, 420) : QString();
            m_objectSize = object ? textSize(m_objectFont, m_object) : QSize();
            // The words are painted, not held in labels, so this name is what a screen reader
            // gets.
            setAccessibleName(object ? m_phrase + u' ' + *object : m_phrase);
            updateGeometry();
        }
        update();
    }
    [[nodiscard]] QString phrase() const { return m_phrase; }
    [[nodiscard]] QString object() const { return m_object; }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Whether there is an object is decided by the optional, not by its text: an object that
        // is present but empty still takes the gap of 5.
        if (!m_fullObject)
            return m_phraseSize;
        // A phrase 30 wide with an object 100 wide asks for 30 + 5 + 100 = 135.
        return {m_phraseSize.width() + kSpacing + m_objectSize.width(),
                std::max(m_phraseSize.height(), m_objectSize.height())};
    }
    // The object was already shortened in present and is not cut again for a narrow row, so the
    // layout is asked for the full measured width.
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // Already mirrored for right-to-left layouts, so the hit test matches the place where
            // the object is drawn.
            const QRect object = objectRect();
            if (m_fullObject && object.contains(help->pos()))
                QToolTip::showText(help->globalPos(), m_fullObject->toHtmlEscaped(), this, object);
            else
                QToolTip::hideText();
            // Handled in both cases, so a tooltip request over the phrase or the empty rest of the
            // row goes no further.
            return true;
        }
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Resolved at each drawing, as the labels' colours were at each refresh.
        const QColor faint = kit::colors::textFaint().now();
        // Only the phrase turns to the problem colour; the object stays faint. Both get the full
        // height and are centred in it, which lines up the two fonts.
        drawText(p, QRect(0, 0, m_phraseSize.width(), height()), m_phraseFont, m_phrase,
                 m_failed ? kit::colors::problem().now() : faint);
        if (m_fullObject)
            drawText(p, QRect(m_phraseSize.width() + kSpacing, 0, m_objectSize.width(), height()), m_objectFont,
                     m_object, faint);
    }

private:
    static constexpr int kSpacing = 5;
    static constexpr int kAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    // The size a plain label gives the text in that font.
    // A jump lands on rows of the same few phrases ("Read", "Ran"): each is laid out once a font.
    [[nodiscard]] static QSize textSize(const QFont& font, const QString& text)
    {
        if (text.isEmpty())
            return {0, 0};
        // Shared by all steps and kept between calls, without a lock: like the widgets themselves,
        // it belongs to the GUI thread.
        static QHash<QString, QSize> sizes;
        // The same text has another size in the other font, so the font is part of the key. The
        // null character keeps the two parts apart: "ab" with "c" cannot meet "a" with "bc".
        const QString key = font.key() + QChar(u'\0') + text;
        if (const auto known = sizes.constFind(key); known != sizes.constEnd())
            return *known;
        // Bounds the memory by dropping everything at 2000 entries. Sizes are returned by value,
        // so nobody holds on to a dropped entry; a text seen again is simply measured again.
        if (sizes.size() >= kKeptSizes)
            sizes.clear();
        const QSize size = QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::AlignTop, text).size();
        sizes.insert(key, size);
        return size;
    }
    static constexpr qsizetype kKeptSizes = 2000;
    // paintEvent builds this same rectangle before mirroring it, so a change to the one must be
    // made to the other.
    [[nodiscard]] QRect objectRect() const
    {
        const QRect object(m_phraseSize.width() + kSpacing, 0, m_objectSize.width(), height());
        return QStyle::visualRect(layoutDirection(), rect(), object);
    }
    // Where the row's layout put the label, mirrored right to left as it mirrored them.
    void drawText(QPainter& p, const QRect& rect, const QFont& font, const QString& text, const QColor& color) const
    {
        if (text.isEmpty())
            return;
        QPalette palette = this->palette();
        // drawItemText takes its pen from a palette role, so the wanted colour is put into that
        // role of a local copy.
        palette.setColor(QPalette::WindowText, color);
        p.setFont(font);
        style()->drawItemText(&p, QStyle::visualRect(layoutDirection(), this->rect(), rect), kAlignment, palette,
                              isEnabled(), text, QPalette::WindowText);
    }

    QFont m_phraseFont;
    QFont m_objectFont;
    QString m_phrase;
    std::optional<QString> m_fullObject;
    QString m_object;
    QSize m_phraseSize;
    QSize m_objectSize;
    bool m_failed = false;
};

ActivityBlock::ActivityBlock(const BlockActivity& step, QWidget* parent)
    : QWidget(parent)
    , m_mark(std::make_unique<Mark>(this))
    , m_words(new Words(this))
{
    // One row of mark and words; a step that shows a detail lays it out under the words.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 0, 0);
    row->setSpacing(8);
    // From here the layout owns the room.
    row->addItem(m_mark->room());
    row->addWidget(m_words, 1);
    // Must stay last: refresh uses the mark and the words, and may rebuild the row made above to
    // fit a detail.
    setStep(step);
}

// Defined here because deleting the mark needs its complete type, which only this file has.
ActivityBlock::~ActivityBlock() = default;

void ActivityBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_mark->paint(p);
}

// Turns the row from mark and words into mark and a column of words over detail. Runs at most once
// for a step, when a detail is first needed; afterwards the label is only shown or hidden, and the
// column stays.
void ActivityBlock::makeDetail()
{
    m_detail = plainLabel(this, textFont(10.5));
    m_detail->setWordWrap(true);
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The words leave the row before they join the column, or two layouts would both hold them.
    // The column then takes over their stretch of 1.
    row->removeWidget(m_words);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_words);
    lines->addWidget(m_detail);
    row->addLayout(lines, 1);
}

QString ActivityBlock::phraseText() const
{
    return m_words->phrase();
}

// The object as drawn, so possibly shortened in the middle.
QString ActivityBlock::objectText() const
{
    return m_words->object();
}

QWidget* ActivityBlock::wordsView() const
{
    return m_words;
}

void ActivityBlock::setStep(const BlockActivity& step)
{
    m_step = step;
    refresh();
}

bool ActivityBlock::pulsing() const
{
    return m_mark->pulsing();
}

// Brings mark, words and detail in line with the stored step. A failed step without a detail gets
// no extra line, only the coloured phrase and the cross.
void ActivityBlock::refresh()
{
    const bool failed = m_step.status == BlockActivity::Status::Failed;
    m_mark->setStatus(m_step.status);
    const StepPhrase phrase = StepPhrase::of(m_step);
    m_words->present(phrase.phrase, phrase.separateObject, failed);
    const bool unknown = m_step.status == BlockActivity::Status::Unknown;
    // A failed step with an empty detail still keeps its (empty) line.
    const bool detailed = unknown || (failed && m_step.detail.has_value());
    // Steps that never needed a detail stop here and never pay for the label. Below this point it
    // exists.
    if (!m_detail) {
        if (!detailed)
            return;
        makeDetail();
    }
    // A step that moves on, say from unknown to done, keeps its label but hides it.
    cards::setShown(m_detail, detailed);
    if (unknown) {
        // Nothing says how it ended: neither done nor failed is shown.
        m_detail->setText(uiText("outcome unknown"));
        setLabelColor(m_detail, kit::colors::textFaint().now());
        return;
    }
    m_detail->setText(m_step.detail.value_or(QString()));
    // Set again each time, since the same label shows the faint text of an unknown outcome and the
    // problem colour of a failure.
    QColor danger = kit::colors::problem().now();
    danger.setAlphaF(0.9);
    setLabelColor(m_detail, danger);
}

MarkdownBlock::MarkdownBlock(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_prose(new MarkdownProse(this, MarkdownProse::Views::WhenUsed))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_prose);
}

void MarkdownBlock::setBlock(const QString& text, const std::optional<QUuid>& entryID,
                             const std::optional<QString>& blockID, const std::optional<QUuid>& productID,
                             const std::optional<QUuid>& chatID, bool growing)
{
    // Without a block id the object name stays as it was.
    if (blockID)
        setObjectName(QStringLiteral("block-") + *blockID);
    m_prose->setGrowth(growing ? ProseDocument::Growth::Growing : ProseDocument::Growth::Whole);
    EntryOperations* ops = m_environment.operations;
    // Report roots need both the operations and a product; the chat is passed on even when it is
    // not set.
    const QStringList roots = ops && productID ? ops->reportRoots(*productID, chatID) : QStringList{};
    const FindMark mark = m_environment.context ? m_environment.context->findMark() : FindMark{};
    // The callback holds the bare operations pointer, so the operations must live for as long as a
    // link can call it. Without operations the callback is empty.
    m_prose->setContent(text, roots, ops ? ProseLinkServices::OpenWeb([ops](const QUrl& url) { ops->openWebPreview(url); })
                                         : ProseLinkServices::OpenWeb{},
                        proseFindRequest(mark, text, entryID, blockID));
}

// The consult card's header: who was asked, how it went, and the fold's chevron.
class ConsultBlock::Header final : public QAbstractButton {
public:
    explicit Header(QWidget* parent)
        : QAbstractButton(parent)
        , m_title(plainLabel(this, textFont(10.5)))
        , m_spinner(new kit::Spinner(kit::Spinner::kMini, this))
        , m_lines(plainLabel(this, textFont(10.5)))
        , m_detail(plainLabel(this, textFont(10.5)))
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(11, 9, 11, 9);
        row->setSpacing(7);
        m_avatarSlot = new QHBoxLayout;
        m_avatarSlot->setContentsMargins(0, 0, 0, 0);
        row->addLayout(m_avatarSlot);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto* title = new QHBoxLayout;
        title->setSpacing(6);
        title->addWidget(m_title);
        title->addWidget(m_spinner);
        title->addWidget(m_lines);
        title->addStretch(1);
        lines->addLayout(title);
        lines->addWidget(m_detail);
        row->addLayout(lines, 1);
        // Room for the chevron, which is painted and so unknown to the layout. With the right
        // margin of 11 the words end at least 31 before the edge, while the chevron is centred
        // 15.5 from it.
        row->addSpacing(8 + 12);
        setLabelColor(m_lines, kit::colors::textFaint().now());
        setLabelColor(m_detail, kit::colors::textFaint().now());
    }
    void present(const QString& initial, const QString& title, bool failed, bool running, std::optional<qsizetype> lines,
              const std::optional<QString>& detail, bool chevron, bool open)
    {
        // A new avatar is made only when the initial changes. The stored initial starts out empty,
        // so a card whose first initial is empty gets no avatar.
        if (initial != m_initial) {
            delete m_avatar;
            m_avatar = new kit::SpeakerAvatar(initial, true, this);
            m_avatarSlot->addWidget(m_avatar, 0, Qt::AlignTop);
            m_initial = initial;
        }
        m_title->setText(title);
        setLabelColor(m_title, failed ? kit::colors::problem().now() : kit::colors::textSecondary().now());
        m_spinner->setVisible(running);
        m_lines->setVisible(lines.has_value());
        if (lines)
            m_lines->setText(countedText(QT_TRANSLATE_NOOP("orvane", "%lld lines"), *lines));
        m_detail->setVisible(detail.has_value());
        // Cut at the end at 560 pixels, so the beginning stays. Without a detail the label keeps
        // its old text while hidden, so detailShown asks about visibility and not about text.
        if (detail)
            m_detail->setText(m_detail->fontMetrics().elidedText(*detail, Qt::ElideRight, 560));
        m_chevronShown = chevron;
        m_chevron.turnTo(open ? cards::FoldChevron::Side::Open : cards::FoldChevron::Side::Closed,
                         kit::Animation::reveal());
        update();
    }
    [[nodiscard]] QString titleText() const { return m_title->text(); }
    // Asks whether the label would show if the header did, so the answer holds even before the
    // card is on screen.
    [[nodiscard]] QString linesText() const { return m_lines->isVisibleTo(this) ? m_lines->text() : QString(); }
    [[nodiscard]] bool detailShown() const { return m_detail->isVisibleTo(this); }
    [[nodiscard]] bool chevronShown() const { return m_chevronShown; }
    [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Draws the chevron alone: no button frame or background, and the labels, spinner and avatar
    // paint themselves.
    void paintEvent(QPaintEvent*) override
    {
        if (!m_chevronShown)
            return;
        QPainter p(this);
        // The margin of 11 plus 4.5: in a header 200 wide the centre lies at 184.5.
        m_chevron.paint(p, QPointF(width() - 11 - 4.5, height() / 2.0));
    }

private:
    QHBoxLayout* m_avatarSlot;
    kit::SpeakerAvatar* m_avatar = nullptr;
    QString m_initial;
    QLabel* m_title;
    kit::Spinner* m_spinner;
    QLabel* m_lines;
    QLabel* m_detail;
    bool m_chevronShown = false;
    cards::FoldChevron m_chevron{this};
};

ConsultBlock::ConsultBlock(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_header(new Header(this))
    , m_answer(new MarkdownProse(this, MarkdownProse::Views::WhenUsed))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    auto* answer = new QHBoxLayout;
    answer->setContentsMargins(11, 0, 11, 10);
    answer->addWidget(m_answer);
    layout->addLayout(answer);
    connect(m_header, &QAbstractButton::clicked, this, &ConsultBlock::toggle);
}

QAbstractButton* ConsultBlock::header() const
{
    return m_header;
}

// Counts the lines that hold something: "a\n\nb\n" gives 2. A line of spaces alone still counts.
qsizetype ConsultBlock::lineCount(const QString& answer)
{
    return answer.split(u'\n', Qt::SkipEmptyParts).size();
}

// Decides whether the card can unfold: the chevron, the click and the answer's visibility all
// depend on it. Text that arrives while the consult still runs does not count, but text left by a
// failed or unknown one does.
bool ConsultBlock::answered() const
{
    return m_input.activity.status != BlockActivity::Status::Running && !m_input.answer.isEmpty();
}

// Whether find's active hit lies in this very block. Without an entry, a block id or a context
// there is nothing to compare, and the answer is no.
bool ConsultBlock::findHere() const
{
    if (!m_input.entryID || !m_input.blockID || !m_environment.context)
        return false;
    return m_environment.context->findMark().isActive(*m_input.entryID, m_input.blockID);
}

// Worked out at each call from the fold and the place of find's hit, so it can change without a
// click.
bool ConsultBlock::isOpen() const
{
    return m_fold.isOpen(findHere() ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere);
}

void ConsultBlock::setInput(const Input& input)
{
    // Stored first, because findHere reads the entry and block ids from it.
    m_input = input;
    const bool here = findHere();
    // The hit arriving here again lets find open the card once more (not on first showing).
    if (m_shown && here && !m_wasFindHere)
        m_fold.becameActive();
    // Remembers this update for the next one, so only a change from elsewhere to here counts as an
    // arrival. Updates while the hit stays here leave a card the reader has folded as it is.
    m_wasFindHere = here;
    m_shown = true;
    setObjectName(QStringLiteral("consult-") + input.activity.toolCallID);
    refresh();
}

void ConsultBlock::toggle()
{
    // The header takes clicks at any time; without an answer there is nothing to unfold.
    if (!answered())
        return;
    // The fold flips and the card is rebuilt inside the callback, so the change of height happens
    // within the animated step. Find's place is asked there too, to match the moment of the flip.
    kit::animateHeight(this, kit::Animation::reveal(), [this] {
        m_fold.toggle(findHere() ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere);
        refresh();
    });
}

void ConsultBlock::refresh()
{
    const BlockActivity& a = m_input.activity;
    const bool running = a.status == BlockActivity::Status::Running;
    const bool failed = a.status == BlockActivity::Status::Failed;
    const QString name = a.object.value_or(QStringLiteral("Codex"));
    const QString who = a.object ? *a.object : QStringLiteral("Codex");
    // A first character outside the basic plane takes two UTF-16 units, and cutting after one
    // would leave half a character. "Rex" gives "R"; a name that starts with an emoji gives both
    // of its units.
    const QString initial = who.isEmpty() ? QString() : who.left(who.at(0).isHighSurrogate() ? 2 : 1);
    const QString title = running ? uiText("Asking %@…", {name}) : uiText("%@ answered", {name});
    const bool open = isOpen();
    std::optional<qsizetype> lines;
    if (!running && !m_input.answer.isEmpty())
        lines = lineCount(m_input.answer);
    std::optional<QString> detail;
    // The detail stands in for the answer while the card is folded and goes away when it opens.
    if (a.detail && !a.detail->isEmpty() && !open)
        detail = a.detail;
    m_header->present(initial, title, failed, running, lines, detail, answered(), open);
    m_header->setToolTip(running ? uiText("Waiting for the answer") : uiText("Show what it said, word for word"));
    // The fold can be open before an answer exists, for instance when find's hit is here, so both
    // are checked.
    const bool showAnswer = open && answered();
    // The text is laid out only when it is to be seen. A folded card can therefore hold old prose,
    // and whatever opens it has to come through refresh.
    if (showAnswer) {
        EntryOperations* ops = m_environment.operations;
        const QStringList roots =
            ops && m_input.productID ? ops->reportRoots(*m_input.productID, m_input.chatID) : QStringList{};
        const FindMark mark = m_environment.context ? m_environment.context->findMark() : FindMark{};
        m_answer->setContent(m_input.answer, roots,
                             ops ? ProseLinkServices::OpenWeb([ops](const QUrl& url) { ops->openWebPreview(url); })
                                 : ProseLinkServices::OpenWeb{},
                             proseFindRequest(mark, m_input.answer, m_input.entryID, m_input.blockID));
    }
    m_answer->setVisible(showAnswer);
    // The bar at the card's edge is painted from the status, which may have changed without any
    // change of size.
    update();
}

void ConsultBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    // The bar below is cut to the card's shape as well: at its top, 6 down, the corner of radius
    // 10 still curves in by about 0.8.
    p.setClipPath(card);
    QColor fill = kit::colors::panel().now();
    fill.setAlphaF(fill.alphaF() * 0.6);
    p.fillPath(card, fill);
    const bool failed = m_input.activity.status == BlockActivity::Status::Failed;
    QColor bar = failed ? kit::colors::problem().now() : kit::colors::accent().now();
    bar.setAlphaF(bar.alphaF() * (failed ? 0.55 : 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    // The bar stops 6 short of the top and bottom: a card 60 high gets one of 48. Below a height
    // of 12 the length is held at 0 instead of going negative.
    p.drawRoundedRect(QRectF(0, 6, 2, std::max(0, height() - 12)), 1, 1);
}

PlainBlock::PlainBlock(QWidget* parent)
    : QWidget(parent)
    , m_text(plainLabel(this, textFont(13)))
{
    m_text->setWordWrap(true);
    // Lets the reader select and copy the text with the mouse.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

void PlainBlock::setBlock(const ConversationBlock& block)
{
    m_text->setText(block.text);
    // Looked up again at each update, so the kind and the current colour scheme both count.
    setLabelColor(m_text, block.kind == ConversationBlock::Kind::Error ? kit::colors::problem().now()
                                                                      : kit::colors::textSecondary().now());
}

} // namespace orvane
