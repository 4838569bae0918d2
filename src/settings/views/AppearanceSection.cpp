/*
 * Pairs five controls with five fields of the live settings. The option tables from
 * SettingsOptions serve both directions: a user's choice arrives as an index that picks the value
 * to write, and refresh() looks up the stored value to find the index to show. Labels are taken
 * from the tables in order, so a label's position is its only link to its value. Writing goes
 * through writeLive() one field at a time, while showing touches the controls alone.
 */
#include "settings/views/AppearanceSection.h"

#include "kit/StatusMarks.h"
#include "model/common/UiText.h"
#include "settings/SettingsOptions.h"
#include "settings/views/SettingRow.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/SettingsViewServices.h"

#include <QVBoxLayout>

namespace orvane {

namespace {

// Keeps the table's order, since the position of a label in a control is later used as an index
// into the same table.
template <class T>
QStringList optionLabels(const SettingsOptions::Options<T>& options)
{
    QStringList labels;
    for (const auto& option : options)
        labels.append(option.second);
    return labels;
}

// The reverse of the lookup in the handlers: a value held by the third pair gives 2. A value the
// table does not hold gives -1, which a combo box shows as no selection.
template <class T>
int optionIndex(const SettingsOptions::Options<T>& options, T value)
{
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).first == value)
            return i;
    }
    return -1;
}

} // namespace

AppearanceSection::AppearanceSection(SettingsViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    const auto appearances = SettingsOptions::appearances();
    const auto languages = SettingsOptions::languages();
    const auto dictation = SettingsOptions::dictationLanguages();
    const auto writers = SettingsOptions::reportWriters();
    m_theme = new SegmentedPicker(optionLabels(appearances), this);
    m_theme->setObjectName(QStringLiteral("appearance.theme"));
    m_interface = settingsMenu(optionLabels(languages), 152, QStringLiteral("appearance.interface"), this);
    m_report = settingsMenu(optionLabels(languages), 152, QStringLiteral("appearance.report"), this);
    m_dictation = settingsMenu(optionLabels(dictation), 190, QStringLiteral("appearance.dictation"), this);
    m_writer = settingsMenu(optionLabels(writers), 260, QStringLiteral("appearance.writer"), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The hairline goes above a row and is left out for the first, so five rows get four lines,
    // with none at the top or bottom edge of the block.
    const auto add = [&](const QString& title, const QString& help, QWidget* control, bool first) {
        if (!first)
            column->addWidget(new kit::Hairline(kit::colors::line(), this));
        column->addWidget(SettingRow::padded(new SettingRow(title, help, control), this));
    };
    add(uiText("Theme"), uiText("System follows macOS. Light and dark are designed separately."), m_theme, true);
    add(uiText("Interface language"), uiText("The app's own text."), m_interface, false);
    add(uiText("Report language"), uiText("What Orvane writes its reports in."), m_report, false);
    add(uiText("Dictation language"),
        uiText("What you SPEAK. Its own setting: an app displayed in English is not a claim about the language you "
               "dictate in, and a wrong guess does not fail — it returns fluent nonsense."),
        m_dictation, false);
    add(uiText("Report written by"),
        uiText("Who composes the final report. Codex read the work independently; Claude did it."), m_writer, false);

    // Each handler keeps its own copy of the table, because the constructor's locals are gone by
    // the time a choice is made. Index 2, for example, writes the value of the third pair, the one
    // whose label was shown at position 2.
    connect(m_theme, &SegmentedPicker::chosen, this, [this, appearances](int index) {
        const AppAppearance value = appearances.at(index).first;
        m_services.writeLive([value](AppSettings& s) { s.appearance = value; });
    });
    connect(m_interface, &QComboBox::activated, this, [this, languages](int index) {
        const AppLanguage value = languages.at(index).first;
        m_services.writeLive([value](AppSettings& s) { s.interfaceLanguage = value; });
    });
    connect(m_report, &QComboBox::activated, this, [this, languages](int index) {
        const AppLanguage value = languages.at(index).first;
        m_services.writeLive([value](AppSettings& s) { s.reportLanguage = value; });
    });
    connect(m_dictation, &QComboBox::activated, this, [this, dictation](int index) {
        const DictationLanguage value = dictation.at(index).first;
        m_services.writeLive([value](AppSettings& s) { s.dictationLanguage = value; });
    });
    connect(m_writer, &QComboBox::activated, this, [this, writers](int index) {
        const ReportWriter value = writers.at(index).first;
        m_services.writeLive([value](AppSettings& s) { s.reportWriter = value; });
    });
    // A combo box filled from empty stands at its first item, so without this call the menus would
    // open on that item whatever the settings hold.
    refresh();
}

// Showing does not write back: setCurrentIndex() does not emit activated, and showChosen() does
// not emit chosen. A handler bound to currentIndexChanged instead would turn each refresh into a
// write.
void AppearanceSection::refresh()
{
    const AppSettings& s = m_services.settings();
    m_theme->showChosen(optionIndex(SettingsOptions::appearances(), s.appearance));
    m_interface->setCurrentIndex(optionIndex(SettingsOptions::languages(), s.interfaceLanguage));
    m_report->setCurrentIndex(optionIndex(SettingsOptions::languages(), s.reportLanguage));
    m_dictation->setCurrentIndex(optionIndex(SettingsOptions::dictationLanguages(), s.dictationLanguage));
    m_writer->setCurrentIndex(optionIndex(SettingsOptions::reportWriters(), s.reportWriter));
}

} // namespace orvane
