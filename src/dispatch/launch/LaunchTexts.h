#pragma once

#include "core/ToastMessage.h"

#include <QString>

namespace orvane {

struct BacklogTask;

// The small telling steps every part of the launch shares.
namespace launchtexts {

// A plain notice: no title, key, detail or actions.
[[nodiscard]] ToastMessage notice(ToastMessage::Kind kind, const QString& text);
// The notice posted to whatever takes toasts (the model, in the launch's callers).
template <class Poster>
void toast(Poster& poster, ToastMessage::Kind kind, const QString& text)
{
    poster.postToast(notice(kind, text));
}
// One trace line: "task" the first 8 characters of the id (upper case), "dispatch" the first
// 8 of the dispatch id upper-cased, "report" and "project" as given; the detail on one line,
// cut to 400 characters. Empty values are left out.
void trace(const QString& kind, const BacklogTask& task, const QString& dispatchID, const QString& project,
           const QString& detail, const QString& report = {});

inline constexpr qsizetype kTraceDetailLimit = 400;

} // namespace launchtexts
} // namespace orvane
