/*
 * Builds the texts of skill rows, tooltips and the header count from plain values. Counts with a
 * plural form go through counted, which picks the form and writes the number in full, while
 * shortNumber gives the brief form used inside other sentences.
 */
#include "products/inspector/skills/SkillTexts.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QLocale>

#include <limits>

namespace orvane::skilltexts {

namespace {

const QString kDot = QStringLiteral(" · ");

// A counted text in the interface language, its number written in that language's way.
QString counted(const char* key, qint64 n)
{
    // The translation takes an int to pick the plural form, so a larger count is capped for that
    // choice alone; the text still shows n itself.
    const int plural = n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QLocale().toString(n)});
}

QString withLast(QString text, const std::optional<QString>& last)
{
    if (last && !last->isEmpty())
        text += kDot + *last;
    return text;
}

} // namespace

QString shortNumber(qint64 value)
{
    // 999 stays "999", and 1234 becomes "1.2k".
    if (value < 1000)
        return QString::number(value);
    // Not the locale's decimal sign: the short form reads alike everywhere.
    return QString::asprintf("%.1fk", double(value) / 1000.0);
}

QString useLine(const InstalledSkill& skill, bool isCounted)
{
    if (!isCounted)
        return uiText("counting uses…");
    // No usesHere means there is no count for this place, so the total is told instead. A usesHere
    // of 0 is a real count and goes on to the lines further down.
    if (!skill.usesHere) {
        if (skill.uses != 0)
            return withLast(counted(QT_TRANSLATE_NOOP("orvane", "%lld uses"), skill.uses), skill.lastUsed);
        if (skill.frontmatterSize <= 0)
            return uiText("never used");
        return uiText("never used · %@", {shortNumber(skill.frontmatterSize)});
    }
    if (*skill.usesHere != 0)
        return withLast(counted(QT_TRANSLATE_NOOP("orvane", "%lld uses here"), *skill.usesHere), skill.lastUsedHere);
    if (skill.uses <= 0)
        return uiText("never used anywhere");
    return uiText("not used here · %@ elsewhere", {shortNumber(skill.uses)});
}

QString tooltip(const InstalledSkill& skill)
{
    QStringList lines{skill.name};
    // The context size is told just for a skill with no uses in total.
    if (skill.uses == 0 && skill.frontmatterSize > 0)
        lines.append(uiText("%@ chars of context every session", {QString::number(skill.frontmatterSize)}));
    if (skill.source && !skill.source->isEmpty())
        lines.append(*skill.source);
    return lines.join(u'\n');
}

QString scopeLabel(InstalledSkill::Scope scope)
{
    switch (scope) {
    case InstalledSkill::Scope::Project: return uiText("this product");
    case InstalledSkill::Scope::Global: return uiText("everywhere");
    case InstalledSkill::Scope::Plugin: return uiText("from a plugin");
    }
    return {};
}

// 12 skills with 3 unused read "12 · 3 unused" in English, and with 0 unused just "12".
QString countText(qsizetype skills, qsizetype unused)
{
    if (unused == 0)
        return QString::number(skills);
    return QString::number(skills) + kDot + counted(QT_TRANSLATE_NOOP("orvane", "%lld unused"), unused);
}

} // namespace orvane::skilltexts
