/*
 * Holds the fixed input for folding a run: a pipeline of ten nodes and a list of event lines in
 * JSON. The first event line maps the stages impl and compile to the nodes worker and build, so
 * node ids changed in runDocument() have to be changed in runRound() too. The document is parsed
 * anew on each call, while the lines are built once and shared.
 */
#pragma once
// What the run benchmarks fold: a pipeline document of the standard kind and one round of a
// run's events as the engine logs them (a few lines belong to another message).
#include "model/pipeline/PipelineDocument.h"

#include <QJsonDocument>
#include <QStringList>

namespace orvane::bench {

inline PipelineDocument runDocument()
{
    const char* text = R"({"id":"standard","schema":"orvane.pipeline/1","nodes":[
        {"id":"chat","module":"orvane/trigger.chat@1"},
        {"id":"worker","module":"orvane/agent.claude@1"},
        {"id":"scope","module":"orvane/gate.scope@1"},
        {"id":"verify","module":"orvane/gate.verify@1"},
        {"id":"review","module":"orvane/gate.review@1"},
        {"id":"report-review","module":"orvane/gate.reportReview@1"},
        {"id":"skill","module":"orvane/skill.require@1"},
        {"id":"build","module":"orvane/check.build@1"},
        {"id":"report","module":"orvane/out.report@1"},
        {"id":"merge","module":"orvane/out.merge@1"}]})";
    // Text that is not valid JSON would reach the model as an empty object, and value() has no
    // fallback, so an edit must keep the text both valid JSON and a pipeline the model accepts.
    return PipelineDocument::fromJson(QJsonDocument::fromJson(QByteArray(text)).object()).value();
}

// Returns a reference to a static list, so a benchmark can go over the round many times without
// paying for building or copying it.
inline const QStringList& runRound()
{
    // The order is part of the data: gate.review runs before it is retried, with round 2 of 3 and
    // four findings, and the run's own closing line comes last.
    static const QStringList lines = {
        QStringLiteral(R"({"stage":"pipeline","state":"running","stages":[{"id":"impl","node":"worker"},{"id":"compile","node":"build"}],"snapshot":"/runs/r1","pipeline":"standard"})"),
        QStringLiteral(R"({"stage":"pipeline","state":"done","note":"Підготовку завершено"})"),
        QStringLiteral(R"({"stage":"impl","state":"delivered","note":"Сесія підтвердила, що отримала бриф"})"),
        QStringLiteral(R"({"stage":"impl","state":"running"})"),
        QStringLiteral(R"({"stage":"gate","state":"running","note":"Виконавець зупинився — ворота перевіряють"})"),
        QStringLiteral(R"({"stage":"compile","state":"passed","note":"Збірка й перевірки пройшли"})"),
        QStringLiteral(R"({"stage":"gate.scope","state":"passed"})"),
        QStringLiteral(R"({"stage":"gate.verify","state":"done","findings":0})"),
        QStringLiteral(R"({"stage":"gate.review","state":"running"})"),
        QStringLiteral(R"({"stage":"gate.review","state":"retrying","round":2,"max":3,"findings":4,"note":"Повернуто на доопрацювання · зауважень: 4"})"),
        QStringLiteral(R"({"stage":"gate.skill","state":"failed","attempt":1,"max":2,"note":"Немає виклику: tdd — роботу повернуто"})"),
        QStringLiteral(R"({"stage":"outcome","state":"declared","result":"done"})"),
        QStringLiteral(R"({"stage":"agent","state":"waiting","note":"Вікно Claude вичерпано — продовжить, коли повернеться"})"),
        QStringLiteral(R"({"stage":"agent","state":"nudged"})"),
        QStringLiteral(R"({"stage":"gate.reportReview","state":"waiting","reason":"codex-limit"})"),
        QStringLiteral(R"({"stage":"build","state":"running","message_id":"other"})"),
        QStringLiteral(R"({"stage":"run","state":"done","disposition":"debt","note":"Прийнято із зауваженнями"})"),
    };
    return lines;
}

} // namespace orvane::bench
