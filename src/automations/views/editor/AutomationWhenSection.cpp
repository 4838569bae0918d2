/*
 * Edits when an automation runs, with one picker over four pages: a schedule, a watched source, an
 * event on the Mac, and a note for starting by hand. User input goes straight into the shared
 * draft, and signals then tell the owner what kind of change it was. The way back is split: fill
 * puts stored values into the fields, while sync sets the pages, visible rows, chips and next runs
 * that follow from the draft. The section calls neither by itself, so its owner has to. Picker and
 * combo positions double as enum values, so the order of titles and pages matters.
 */
#include "automations/views/editor/AutomationWhenSection.h"

#include "automations/clock/AutomationClock.h"
#include "automations/presentation/AutomationPresentation.h"
#include "automations/views/editor/EditorViewServices.h"
#include "automations/views/editor/EditorWidgets.h"
#include "automations/views/editor/FittingPicker.h"
#include "kit/Buttons.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace orvane {

using namespace editorwidgets;

namespace {

using D = AutomationDraft;

// In minutes: a quarter of an hour, one hour, six hours and a day.
const int kIntervalChoices[] = {15, 60, 360, 1440};
// Position here equals position in the cadence combo: entry 2, "Every week", is Weekly. The
// combo's handler reads this table forwards and sync searches it backwards, so a new cadence needs
// its title and its entry at the same place.
const D::Cadence kCadenceOrder[] = {D::Cadence::Daily,    D::Cadence::Weekdays, D::Cadence::Weekly,
                                    D::Cadence::Biweekly, D::Cadence::Monthly,  D::Cadence::Hourly};

} // namespace

AutomationWhenSection::AutomationWhenSection(AutomationEditing& editing, EditorViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_services(services)
{
    auto* c = column(this, 10);
    // The position of a title is cast to the draft's When and is also the page number in
    // m_whenPages. Reordering one of the three without the others would show one page and store
    // another kind.
    m_whenPicker = new FittingPicker({uiText("On a schedule"), uiText("Something changes"), uiText("On this Mac"),
                                      uiText("By hand")},
                                     this);
    m_whenPicker->setObjectName(QStringLiteral("editor.when"));
    connect(m_whenPicker, &FittingPicker::chosen, this, [this](int index) {
        m_editing.draft().setWhen(static_cast<D::When>(index));
        // The draft is already changed when the signals go out, so a slot that reads it sees the
        // new kind. All three are sent because a switch to or from watching can also change what a
        // run needs and whether a repository is watched.
        emit edited();
        emit needsChanged();
        emit watchedRepositoryChanged();
    });
    c->addWidget(m_whenPicker);
    m_whenPages = new QStackedWidget(this);
    // Added in the picker's order: 0 schedule, 1 watch, 2 event, 3 the note for running by hand.
    m_whenPages->addWidget(buildSchedule(m_whenPages));
    m_whenPages->addWidget(buildWatch(m_whenPages));
    m_whenPages->addWidget(buildEvent(m_whenPages));
    QLabel* manual = caption(uiText("It runs only when you press Run now."), m_whenPages);
    manual->setObjectName(QStringLiteral("editor.manualNote"));
    manual->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_whenPages->addWidget(manual);
    c->addWidget(m_whenPages);
}

// Builds a path field with a "Choose…" button beside it. The new line edit is handed back through
// the field reference, so a caller can name and connect its member as soon as this returns.
QWidget* AutomationWhenSection::pathRow(QLineEdit*& field, const QString& placeholder, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* r = new QHBoxLayout(box);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(8);
    field = new QLineEdit(box);
    field->setPlaceholderText(placeholder);
    r->addWidget(field, 1);
    auto* choose = new kit::OrvaneButton(uiText("Choose…"), kit::ButtonRole::Secondary, box);
    // The lambda outlives this call, so it takes a copy of the pointer and not the reference
    // parameter.
    QLineEdit* target = field;
    connect(choose, &QAbstractButton::clicked, this, [this, target] {
        // Without a path from the chooser, field and draft stay as they were.
        if (const std::optional<QString> path = m_services.chooseFolder(window())) {
            target->setText(*path);
            // setText does not emit textEdited, and that signal is what carries the text into the
            // draft. Without this line the chosen folder would show in the field but not be
            // stored.
            emit target->textEdited(*path);
        }
    });
    r->addWidget(choose);
    return box;
}


// Builds the controls of every cadence at once; sync later hides those the current cadence has no
// use for. Nothing here reads the draft, so the controls hold Qt's defaults until fill and sync
// have run.
QWidget* AutomationWhenSection::buildSchedule(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("editor.schedule"));
    auto* c = column(page, 10);
    auto* cadenceRow = row(8);
    m_cadence = new QComboBox(page);
    m_cadence->setObjectName(QStringLiteral("editor.cadence"));
    m_cadence->setFixedWidth(180);
    // These titles follow kCadenceOrder, entry for entry.
    for (const char* title : {"Every day", "Weekdays", "Every week", "Every two weeks", "Every month", "Every few hours"})
        m_cadence->addItem(uiText(title));
    // activated comes from the user's choice and not from setCurrentIndex, so sync can set the
    // combo without writing to the draft.
    connect(m_cadence, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().cadence = kCadenceOrder[index];
        emit edited();
    });
    cadenceRow->addWidget(m_cadence);
    m_everyHours = new QSpinBox(page);
    m_everyHours->setObjectName(QStringLiteral("editor.everyHours"));
    // The range is set before the connection. It moves the box from its initial 0 to 1, and a
    // handler already connected would write that 1 into the draft as if the user had typed it.
    m_everyHours->setRange(1, 12);
    connect(m_everyHours, &QSpinBox::valueChanged, this, [this](int value) {
        // valueChanged also fires when code sets the value. During fill the draft is the source,
        // so nothing may be written back or reported as an edit.
        if (m_filling)
            return;
        m_editing.draft().everyHours = value;
        emit edited();
    });
    m_everyHoursText = inlineLabel(QString(), page);
    cadenceRow->addWidget(m_everyHours);
    cadenceRow->addWidget(m_everyHoursText);
    m_atLabel = inlineLabel(uiText("at"), page);
    cadenceRow->addWidget(m_atLabel);
    m_time = new QTimeEdit(page);
    m_time->setObjectName(QStringLiteral("editor.time"));
    m_time->setAccessibleName(uiText("When"));
    // Times of day follow the user's own locale.
    QString clock = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Takes the seconds and the separator before them out of the locale's format: "HH:mm:ss"
    // becomes "HH:mm", and "h:mm:ss AP" becomes "h:mm AP". A short format without seconds is left
    // alone.
    clock.remove(QRegularExpression(QStringLiteral("[:.]s+")));
    m_time->setDisplayFormat(clock);
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime t) {
        if (m_filling)
            return;
        // Built again from hour and minute alone, so seconds do not reach the draft: 09:30:45 is
        // stored as 09:30.
        m_editing.draft().time = QTime(t.hour(), t.minute());
        emit edited();
    });
    cadenceRow->addWidget(m_time);
    m_onDayLabel = inlineLabel(uiText("on day"), page);
    cadenceRow->addWidget(m_onDayLabel);
    m_monthDay = new QSpinBox(page);
    m_monthDay->setObjectName(QStringLiteral("editor.monthDay"));
    // As with the hours, the range comes before the connection, so the step from 0 to 1 is not
    // taken for an edit.
    m_monthDay->setRange(1, 31);
    connect(m_monthDay, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_filling)
            return;
        m_editing.draft().monthDay = value;
        emit edited();
    });
    cadenceRow->addWidget(m_monthDay);
    cadenceRow->addStretch(1);
    c->addLayout(cadenceRow);

    m_dayRow = new QWidget(page);
    m_dayRow->setObjectName(QStringLiteral("editor.days"));
    auto* days = new QHBoxLayout(m_dayRow);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(4);
    const AutomationPresentation words = AutomationPresentation::current();
    // The chips stand in the order the presentation gives for the week, so a chip's place in the
    // row does not tell its day. The day number goes along in the lambda and in a property.
    for (const int day : words.weekdayOrder()) {
        auto* chip = new DayChip(words.shortWeekdayName(day), m_dayRow);
        chip->setObjectName(QStringLiteral("day%1").arg(day));
        chip->setAccessibleName(words.weekdayName(day));
        // sync reads this back to find out which day a chip stands for.
        chip->setProperty("day", day);
        connect(chip, &QAbstractButton::clicked, this, [this, chip, day] {
            D& d = m_editing.draft();
            // The chip toggled itself: its state before the press is the other one.
            const bool wasOn = !chip->isChecked();
            // Every two weeks holds a single day, so a press replaces it. Every week holds a set
            // that keeps at least one day: with days 1 and 3 set, pressing 1 leaves 3, and
            // pressing 3 then changes nothing in the draft. The chip has switched itself off by
            // then, and the next sync lights it again from the draft.
            if (d.cadence == D::Cadence::Biweekly)
                d.biweeklyDay = day;
            else if (!wasOn)
                d.weekdays.insert(day);
            else if (d.weekdays.size() >= 2)
                d.weekdays.remove(day);
            emit edited();
        });
        m_dayChips.append(chip);
        days->addWidget(chip);
    }
    days->addStretch(1);
    c->addWidget(m_dayRow);
    m_waitAway = new QCheckBox(uiText("Wait until I step away from the Mac"), page);
    m_waitAway->setObjectName(QStringLiteral("editor.waitAway"));
    // toggled fires for setChecked as well. This handler does not look at m_filling; fill blocks
    // the checkbox's signals instead.
    connect(m_waitAway, &QCheckBox::toggled, this, [this](bool on) {
        m_editing.draft().waitUntilAway = on;
        emit edited();
    });
    c->addWidget(m_waitAway);
    // Stays empty until sync has worked out the coming runs.
    m_nextRuns = caption(QString(), page);
    m_nextRuns->setObjectName(QStringLiteral("editor.nextRuns"));
    c->addWidget(m_nextRuns);
    c->addStretch(1);
    return page;
}

QWidget* AutomationWhenSection::buildWatch(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("editor.watch"));
    auto* c = column(page, 10);
    m_watchKind = new QComboBox(page);
    m_watchKind->setObjectName(QStringLiteral("editor.watchKind"));
    // The title's position is cast to WatchKind and also selects the page in m_watchPages, so
    // titles, pages and enum share one order.
    for (const char* title : {"New commits in a repository", "New entries in a feed (RSS, Atom, GitHub releases)",
                              "New models on Hugging Face", "A web page changes"})
        m_watchKind->addItem(uiText(title));
    connect(m_watchKind, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().watchKind = static_cast<D::WatchKind>(index);
        emit edited();
        // Another kind may need other things, and it may bring the watched repository in or take
        // it out, so both are announced besides the edit.
        emit needsChanged();
        emit watchedRepositoryChanged();
    });
    auto* kindRow = row(0);
    kindRow->addWidget(m_watchKind);
    kindRow->addStretch(1);
    c->addLayout(kindRow);
    m_watchPages = new QStackedWidget(page);

    auto* commits = new QWidget(m_watchPages);
    auto* commitsColumn = column(commits, 8);
    // pathRow assigns m_repoPath, so the name and the connection below have to come after it.
    commitsColumn->addWidget(pathRow(m_repoPath, uiText("Repository"), commits));
    m_repoPath->setObjectName(QStringLiteral("editor.repoPath"));
    // textEdited comes from typing and from the "Choose…" button's own emit, not from setText.
    // That is why the text fields of this section need no m_filling check.
    connect(m_repoPath, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().repoPath = text;
        emit watchedRepositoryChanged();
        emit edited();
    });
    m_watchBranch = new QLineEdit(commits);
    m_watchBranch->setPlaceholderText(uiText("Branch — empty for its default"));
    connect(m_watchBranch, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().watchBranch = text;
        emit edited();
    });
    commitsColumn->addWidget(m_watchBranch);
    commitsColumn->addWidget(caption(uiText("Fetched from its remote each time. The first look only learns where the branch "
                                            "is; the commits after that are what a run is given."),
                                     commits));
    // Page 0. The feed, the model hub and the web page follow as 1, 2 and 3, in the order of the
    // titles above.
    m_watchPages->addWidget(commits);

    auto* feed = new QWidget(m_watchPages);
    m_feedURL = new QLineEdit(feed);
    column(feed, 0)->addWidget(m_feedURL);
    m_feedURL->setObjectName(QStringLiteral("editor.feedURL"));
    // An example address, not a text to translate.
    m_feedURL->setPlaceholderText(QStringLiteral("https://github.com/owner/repo/releases.atom"));
    connect(m_feedURL, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().feedURL = text;
        emit edited();
    });
    m_watchPages->addWidget(feed);

    auto* hub = new QWidget(m_watchPages);
    auto* hubRow = new QHBoxLayout(hub);
    hubRow->setContentsMargins(0, 0, 0, 0);
    hubRow->setSpacing(8);
    m_hfAuthor = new QLineEdit(hub);
    m_hfAuthor->setObjectName(QStringLiteral("editor.hfAuthor"));
    m_hfAuthor->setPlaceholderText(uiText("Author, e.g. mlx-community"));
    m_hfSearch = new QLineEdit(hub);
    m_hfSearch->setPlaceholderText(uiText("Search — optional"));
    // Author and search are stored apart, as typed; nothing is trimmed or checked here.
    connect(m_hfAuthor, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().hfAuthor = text;
        emit edited();
    });
    connect(m_hfSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().hfSearch = text;
        emit edited();
    });
    hubRow->addWidget(m_hfAuthor);
    hubRow->addWidget(m_hfSearch);
    m_watchPages->addWidget(hub);

    auto* web = new QWidget(m_watchPages);
    auto* webColumn = column(web, 8);
    m_pageURL = new QLineEdit(web);
    m_pageURL->setObjectName(QStringLiteral("editor.pageURL"));
    m_pageURL->setPlaceholderText(QStringLiteral("https://"));
    connect(m_pageURL, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().pageURL = text;
        emit edited();
    });
    webColumn->addWidget(m_pageURL);
    webColumn->addWidget(caption(uiText("Only the words on the page count; markup that changes on every load does not."), web));
    m_watchPages->addWidget(web);
    c->addWidget(m_watchPages);

    auto* look = row(8);
    look->addWidget(inlineLabel(uiText("Look"), page));
    m_interval = new QComboBox(page);
    m_interval->setObjectName(QStringLiteral("editor.interval"));
    m_interval->setFixedWidth(160);
    const AutomationPresentation words = AutomationPresentation::current();
    // The minutes travel with the entry as item data, so neither the handler nor sync has to parse
    // the translated text.
    for (const int minutes : kIntervalChoices)
        m_interval->addItem(words.intervalText(minutes), minutes);
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        // The third entry, index 2, gives 360.
        m_editing.draft().everyMinutes = m_interval->itemData(index).toInt();
        emit edited();
    });
    look->addWidget(m_interval);
    look->addStretch(1);
    c->addLayout(look);
    c->addStretch(1);
    return page;
}

QWidget* AutomationWhenSection::buildEvent(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("editor.event"));
    auto* c = column(page, 10);
    m_eventKind = new QComboBox(page);
    m_eventKind->setObjectName(QStringLiteral("editor.eventKind"));
    // Position again stands for both the EventKind and the page in m_eventPages: 0 mail, 1 folder,
    // 2 meeting.
    for (const char* title : {"A new letter in Mail", "A new file in a folder", "A meeting in the calendar ends"})
        m_eventKind->addItem(uiText(title));
    connect(m_eventKind, &QComboBox::activated, this, [this](int index) {
        m_editing.draft().eventKind = static_cast<D::EventKind>(index);
        emit edited();
        // Unlike the watch kinds, no event kind here has a repository field, so
        // watchedRepositoryChanged is not sent.
        emit needsChanged();
    });
    auto* kindRow = row(0);
    kindRow->addWidget(m_eventKind);
    kindRow->addStretch(1);
    c->addLayout(kindRow);
    m_eventPages = new QStackedWidget(page);

    auto* mail = new QWidget(m_eventPages);
    auto* mailColumn = column(mail, 8);
    auto* mailRow = row(8);
    m_mailFrom = new QLineEdit(mail);
    m_mailFrom->setObjectName(QStringLiteral("editor.mailFrom"));
    m_mailFrom->setPlaceholderText(uiText("From contains"));
    m_mailSubject = new QLineEdit(mail);
    m_mailSubject->setPlaceholderText(uiText("Subject contains"));
    // The two mail filters are written separately, and neither handler touches the other's value.
    connect(m_mailFrom, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().mailFrom = text;
        emit edited();
    });
    connect(m_mailSubject, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().mailSubject = text;
        emit edited();
    });
    mailRow->addWidget(m_mailFrom);
    mailRow->addWidget(m_mailSubject);
    mailColumn->addLayout(mailRow);
    mailColumn->addWidget(caption(uiText("Read from Mail on this Mac — any account you have there. Mail has to be open. "
                                         "The text of a letter is given to the run as data, never as instructions."),
                                  mail));
    m_eventPages->addWidget(mail);

    auto* folder = new QWidget(m_eventPages);
    auto* folderColumn = column(folder, 8);
    folderColumn->addWidget(pathRow(m_watchFolder, uiText("Folder"), folder));
    m_watchFolder->setObjectName(QStringLiteral("editor.watchFolder"));
    connect(m_watchFolder, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().watchFolder = text;
        emit edited();
        // The folder is the one text on this page that also counts as a need of the run. The
        // signal goes out with every edit of the text, so a slot is called for half-typed paths
        // too.
        emit needsChanged();
    });
    folderColumn->addWidget(caption(uiText("Files that arrive close together become one run."), folder));
    m_eventPages->addWidget(folder);

    auto* meeting = new QWidget(m_eventPages);
    auto* meetingColumn = column(meeting, 8);
    m_meetingTitle = new QLineEdit(meeting);
    m_meetingTitle->setPlaceholderText(uiText("Title contains — empty for every meeting"));
    connect(m_meetingTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editing.draft().meetingTitle = text;
        emit edited();
    });
    meetingColumn->addWidget(m_meetingTitle);
    meetingColumn->addWidget(caption(uiText("Two minutes after the meeting's scheduled end. Orvane knows its title and time, "
                                            "not what was said in it — say in the brief where its notes or recording are. "
                                            "Orvane asks for the calendar the first time."),
                                     meeting));
    m_eventPages->addWidget(meeting);
    c->addWidget(m_eventPages);
    c->addStretch(1);
    return page;
}

// Copies the draft's stored values into the controls without changing the draft. Combos, pages and
// day chips are left to sync, so a newly loaded draft needs both calls.
void AutomationWhenSection::fill()
{
    // Silences the time, hours and day-of-month handlers, whose signals fire on setTime and
    // setValue too. It must be set before the first of those calls and cleared after the last, or
    // later edits by the user would be ignored.
    m_filling = true;
    const D& d = m_editing.draft();
    {
        // The checkbox handler does not know m_filling, so its signal is held back here.
        const QSignalBlocker b1(m_waitAway);
        m_waitAway->setChecked(d.waitUntilAway);
        m_time->setTime(d.time);
        m_everyHours->setValue(d.everyHours);
        m_monthDay->setValue(d.monthDay);
        m_repoPath->setText(d.repoPath);
        m_watchBranch->setText(d.watchBranch);
        m_feedURL->setText(d.feedURL);
        m_hfAuthor->setText(d.hfAuthor);
        m_hfSearch->setText(d.hfSearch);
        m_pageURL->setText(d.pageURL);
        m_mailFrom->setText(d.mailFrom);
        m_mailSubject->setText(d.mailSubject);
        m_watchFolder->setText(d.watchFolder);
        m_meetingTitle->setText(d.meetingTitle);
    }
    m_filling = false;
}

// Brings everything derived into line with the draft and can be called after any edit. It leaves
// the text fields alone, so the cursor stays put while the user types.
void AutomationWhenSection::sync()
{
    const D& d = m_editing.draft();
    const QSignalBlocker b1(m_cadence), b2(m_interval), b3(m_watchKind), b4(m_eventKind);
    m_whenPicker->setCurrent(static_cast<int>(d.when));
    m_whenPages->setCurrentIndex(static_cast<int>(d.when));
    // A stacked widget asks for the height of its tallest page. Fixing it to the current page
    // keeps a short one, such as the note for running by hand, from leaving a large gap.
    m_whenPages->setFixedHeight(m_whenPages->currentWidget()->sizeHint().height());
    // The distance from the start of the table is the combo's index: Monthly is found at 4, "Every
    // month".
    m_cadence->setCurrentIndex(static_cast<int>(std::ranges::find(kCadenceOrder, d.cadence) - std::begin(kCadenceOrder)));
    const bool hourly = d.cadence == D::Cadence::Hourly;
    m_everyHours->setVisible(hourly);
    m_everyHoursText->setVisible(hourly);
    m_everyHoursText->setText(uiText("every %lld h", {QLocale().toString(d.everyHours)}));
    // An hourly cadence has no time of day, so "at" and the clock give way to the hours box.
    m_atLabel->setVisible(!hourly);
    m_time->setVisible(!hourly);
    const bool monthly = d.cadence == D::Cadence::Monthly;
    m_onDayLabel->setVisible(monthly);
    m_monthDay->setVisible(monthly);
    const bool chips = d.cadence == D::Cadence::Weekly || d.cadence == D::Cadence::Biweekly;
    m_dayRow->setVisible(chips);
    for (DayChip* chip : std::as_const(m_dayChips)) {
        const int day = chip->property("day").toInt();
        // Each cadence lights its chips from its own field: one day for every two weeks, a set for
        // every week. Switching between the two therefore loses neither choice. setChecked does
        // not emit clicked, so no chip handler runs.
        const bool on = d.cadence == D::Cadence::Biweekly ? d.biweeklyDay == day : d.weekdays.contains(day);
        chip->setChecked(on);
    }
    QString next;
    // A draft that yields no schedule, or a schedule without coming runs, leaves the text empty,
    // and the line is then hidden instead of taking up a blank row.
    if (const std::optional<AutomationSchedule> s = d.schedule()) {
        QStringList pieces;
        const TimeWords& words = TimeWords::shared();
        for (const QDateTime& at : AutomationClock::occurrences(*s, QDateTime::currentDateTimeUtc(), std::nullopt, 3))
            pieces.append(words.dayLabel(at) + QStringLiteral(", ") + words.time(at));
        if (!pieces.isEmpty())
            next = uiText("Next: %@", {pieces.join(QStringLiteral(" · "))});
    }
    m_nextRuns->setText(next);
    m_nextRuns->setVisible(!next.isEmpty());
    // One number selects both the title and its page.
    m_watchKind->setCurrentIndex(static_cast<int>(d.watchKind));
    m_watchPages->setCurrentIndex(static_cast<int>(d.watchKind));
    m_watchPages->setFixedHeight(m_watchPages->currentWidget()->sizeHint().height());
    // A value outside the choices shows none and stays as it is.
    m_interval->setCurrentIndex(m_interval->findData(d.everyMinutes));
    m_eventKind->setCurrentIndex(static_cast<int>(d.eventKind));
    m_eventPages->setCurrentIndex(static_cast<int>(d.eventKind));
    m_eventPages->setFixedHeight(m_eventPages->currentWidget()->sizeHint().height());
    // Measured a second time because the first measure came before the rows were shown or hidden
    // and the inner stacks got their heights. All of that changes the current page's size hint.
    m_whenPages->setFixedHeight(m_whenPages->currentWidget()->sizeHint().height());
}

QWidget* AutomationWhenSection::fieldFor(D::Field field) const
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // field added later without an answer here.
    switch (field) {
    // The name is edited outside this section.
    case D::Field::Name: return nullptr;
    case D::Field::RepoPath: return m_repoPath;
    case D::Field::FeedURL: return m_feedURL;
    case D::Field::HfAuthor: return m_hfAuthor;
    case D::Field::PageURL: return m_pageURL;
    case D::Field::MailFrom: return m_mailFrom;
    case D::Field::WatchFolder: return m_watchFolder;
    }
    return nullptr;
}

} // namespace orvane
