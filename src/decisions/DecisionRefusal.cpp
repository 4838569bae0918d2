/*
 * Turns refusal codes into fixed words and back through one shared table, so both directions
 * agree.
 */
#include "decisions/DecisionRefusal.h"

namespace orvane {

namespace {

struct RefusalWord {
    DecisionRefusal::Code code;
    const char* word;
};

// A new code needs a row here: without one, word() returns a null string for it and codeFromWord()
// never yields it.
constexpr RefusalWord kRefusalWords[] = {
    {DecisionRefusal::Code::Invalid, "invalid"},
    {DecisionRefusal::Code::Stale, "stale"},
    {DecisionRefusal::Code::Conflict, "conflict"},
    {DecisionRefusal::Code::Gone, "gone"},
};

} // namespace

QString DecisionRefusal::word(Code code)
{
    for (const RefusalWord& entry : kRefusalWords) {
        if (entry.code == code)
            return QString::fromLatin1(entry.word);
    }
    return {};
}

std::optional<DecisionRefusal::Code> DecisionRefusal::codeFromWord(const QString& word)
{
    for (const RefusalWord& entry : kRefusalWords) {
        // The match is exact and case-sensitive: "stale" gives Stale, while "Stale" gives none.
        if (word == QLatin1StringView(entry.word))
            return entry.code;
    }
    return std::nullopt;
}

} // namespace orvane
