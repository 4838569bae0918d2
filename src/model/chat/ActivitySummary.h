#pragma once

#include "model/chat/BlockActivity.h"
#include "model/common/RawEnum.h"

#include <QLocale>
#include <QString>

#include <array>
#include <vector>

namespace orvane {

// Sorts an agent's steps into kinds and turns a run of steps into one counted line
// ("Read 3 files, ran 2 commands").
class ActivitySummary final {
public:
    // In the order of the phrases in a summary.
    enum class Kind { Read, Edit, Search, Run, Browser, Device, Tool, Deploy, Agent, Web, Other };

    // By the step's phrase key, exactly and with case; anything unlisted is Other.
    [[nodiscard]] static Kind classify(const QString& verbKey);

    // Counts the steps that are done or failed (running ones are skipped) and joins one
    // looked-up phrase per kind, in kind order, with ", "; the first phrase starts with a
    // capital. Empty when nothing counts. Numbers are written for `locale`, which is the
    // active interface language's by default.
    [[nodiscard]] static QString summary(const std::vector<BlockActivity>& activities,
                                         const QLocale& locale = QLocale());

    // The English source text of a kind's phrase, with "%lld" where the count goes.
    [[nodiscard]] static const char* phrase(Kind kind);
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ActivitySummary::Kind> {
    using E = orvane::ActivitySummary::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::Read, "read"},       EnumEntry<E>{E::Edit, "edit"},     EnumEntry<E>{E::Search, "search"},
        EnumEntry<E>{E::Run, "run"},         EnumEntry<E>{E::Browser, "browser"}, EnumEntry<E>{E::Device, "device"},
        EnumEntry<E>{E::Tool, "tool"},       EnumEntry<E>{E::Deploy, "deploy"}, EnumEntry<E>{E::Agent, "agent"},
        EnumEntry<E>{E::Web, "web"},         EnumEntry<E>{E::Other, "other"},
    };
};
