/*
 * Builds untitled toast messages and writes one trace line per call, gathering the fields first so
 * that empty values can be dropped.
 */
#include "dispatch/launch/LaunchTexts.h"

#include "model/work/BacklogTask.h"
#include "persistence/Trace.h"

namespace orvane::launchtexts {

ToastMessage notice(ToastMessage::Kind kind, const QString& text)
{
    ToastMessage message;
    message.text = text;
    message.kind = kind;
    return message;
}

void trace(const QString& kind, const BacklogTask& task, const QString& dispatchID, const QString& project,
           const QString& detail, const QString& report)
{
    Trace::Fields fields;
    const auto put = [&fields](const char* key, const QString& value) {
        if (!value.isEmpty())
            fields.insert(QString::fromLatin1(key), value);
    };
    put("ts", Trace::timestamp());
    put("kind", kind);
    // Without braces the first eight characters are the id's leading hex group, so 3f2a9c10-… is
    // traced as 3F2A9C10.
    put("task", task.id.toString(QUuid::WithoutBraces).toUpper().left(8));
    put("dispatch", dispatchID.left(8).toUpper());
    put("report", report);
    put("project", project);
    QString oneLine = detail;
    // Each line feed becomes one space before the cut, so the limit counts the flattened text.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    put("detail", oneLine.left(kTraceDetailLimit));
    Trace::line(fields);
}

} // namespace orvane::launchtexts
