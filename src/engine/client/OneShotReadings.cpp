#include "engine/client/OneShotReadings.h"
#include "base/UserCharacters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

int wholeMinutes(double seconds)
{
    return std::max(1, static_cast<int>(std::floor(seconds / 60.0)));
}

} // namespace

QString OneShotReadings::withoutCredentials(const QString& address)
{
    // scheme://userinfo@host...; the user part ends at the last "@" before the path.
    static const QRegularExpression url(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://([^/?#]*)@"));
    const QRegularExpressionMatch match = url.match(address);
    if (!match.hasMatch())
        return address;
    const QString scheme = match.captured(1).toLower();
    const QString userInfo = match.captured(2);
    QString kept;
    // An ssh user name says whom to log in as and is no secret; its password is.
    if (scheme == QLatin1String("ssh") || scheme == QLatin1String("git+ssh") || scheme == QLatin1String("ssh+git")) {
        const QString user = userInfo.section(QLatin1Char(':'), 0, 0);
        if (!user.isEmpty())
            kept = user + QLatin1Char('@');
    }
    return match.captured(1) + QStringLiteral("://") + kept + address.mid(match.capturedEnd(0));
}

std::optional<QString> OneShotReadings::attachmentsPrompt(const QStringList& names, const QString& message)
{
    QStringList kept;
    for (const QString& name : names) {
        if (!name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.')))
            kept.append(name);
    }
    if (kept.isEmpty())
        return std::nullopt;
    const QString said = message.trimmed();
    QStringList lines{QStringLiteral("Прочитай ці файли з поточної теки (це вкладення, які користувач щойно надіслав у чат):")};
    for (const QString& name : kept)
        lines.append(QStringLiteral("- ") + name);
    lines.append(QString());
    lines.append(said.isEmpty() ? QStringLiteral("Він не написав нічого — вкладення і є повідомлення.")
                                : QStringLiteral("Він написав: «") + said + QStringLiteral("»"));
    lines += {
        QString(),
        QStringLiteral("Перекажи ДОСЛІВНО і по суті, що в них — так, щоб за твоїм переказом можна було зробити"),
        QStringLiteral("роботу, не відкриваючи файл. Якщо це список вимог — випиши всі пункти. Якщо це скріншот"),
        QStringLiteral("екрана з дефектом — опиши, що на екрані й що саме не так. Якщо це листування — передай,"),
        QStringLiteral("хто що просить."),
        QString(),
        QStringLiteral("Тільки те, що справді видно. Нічого не додумуй, не давай порад і не пропонуй рішень."),
        QStringLiteral("Якщо файл не читається — скажи це одним рядком."),
        QString(),
        QStringLiteral("Пиши мовою, якою він написав своє повідомлення (якщо не написав нічого — мовою файлів), а не"),
        QStringLiteral("мовою цих інструкцій."),
    };
    return lines.join(QLatin1Char('\n'));
}

LookResult OneShotReadings::lookResult(const CommandResult& result)
{
    const QString errors = result.stderr.trimmed();
    const LookAnswer answer = lookAnswerText(result.stdout);
    const auto couldNotStart = [&] {
        return LookResult{LookResult::CouldNotLook{errors.isEmpty() ? QStringLiteral("could not start claude") : clipFirstLine(errors)}};
    };
    if (!result.launched || result.endedBy.isNeverStarted())
        return couldNotStart();
    if (const auto* quiet = std::get_if<CommandEnd::WentQuiet>(&result.endedBy.value))
        return LookResult{LookResult::Stopped{wholeMinutes(quiet->idle), answer.assistantTexts}};
    if (const auto* ceiling = std::get_if<CommandEnd::HitCeiling>(&result.endedBy.value))
        return LookResult{LookResult::Stopped{wholeMinutes(ceiling->after), answer.assistantTexts}};
    if (answer.finalText)
        return LookResult{LookResult::Answer{*answer.finalText}};
    // A result marked as an error is a failure even when texts came before it.
    if (answer.errorText)
        return LookResult{LookResult::Failed{*answer.errorText}};
    if (answer.assistantTexts)
        return LookResult{LookResult::Answer{*answer.assistantTexts}};
    return LookResult{LookResult::Failed{errors.isEmpty() ? QStringLiteral("it answered with nothing") : clipFirstLine(errors)}};
}

LookAnswer OneShotReadings::lookAnswerText(const QString& output)
{
    LookAnswer answer;
    QStringList texts;
    std::optional<QString> synthetic;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (!document.isObject())
            continue;
        const QJsonObject object = document.object();
        const QJsonValue type = object.value(QStringLiteral("type"));
        if (!type.isString())
            continue;
        if (type.toString() == QLatin1String("result")) {
            const QJsonValue value = object.value(QStringLiteral("result"));
            const std::optional<QString> text = value.isString() ? std::optional(value.toString().trimmed()) : std::nullopt;
            if (object.value(QStringLiteral("is_error")) == QJsonValue(true))
                answer.errorText = text;
            else if (text && !text->isEmpty())
                answer.finalText = text;
        } else if (type.toString() == QLatin1String("assistant")) {
            // A sub-agent's words are not the answer.
            const QJsonValue parent = object.value(QStringLiteral("parent_tool_use_id"));
            if (parent.isString() && !parent.toString().isEmpty())
                continue;
            const QJsonValue message = object.value(QStringLiteral("message"));
            const QJsonValue content = message.isObject() ? message.toObject().value(QStringLiteral("content")) : QJsonValue();
            if (!content.isArray())
                continue;
            // Claude Code writes a failed request's error in the model's place.
            const bool isSynthetic = message.toObject().value(QStringLiteral("model")) == QJsonValue(QStringLiteral("<synthetic>"));
            for (const QJsonValue& block : content.toArray()) {
                const QJsonObject o = block.toObject();
                if (o.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("text")))
                    continue;
                const QJsonValue text = o.value(QStringLiteral("text"));
                const QString trimmed = text.isString() ? text.toString().trimmed() : QString();
                if (trimmed.isEmpty())
                    continue;
                if (isSynthetic)
                    synthetic = trimmed;
                else
                    texts.append(trimmed);
            }
        }
    }
    if (!texts.isEmpty())
        answer.assistantTexts = texts.join(QStringLiteral("\n\n"));
    if (!answer.errorText && !answer.finalText && synthetic)
        answer.errorText = synthetic;
    return answer;
}

QString OneShotReadings::clipFirstLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString first = lines.isEmpty() ? text : lines.first();
    return UserCharacters::capped(first, 200, u"…");
}

} // namespace orvane
