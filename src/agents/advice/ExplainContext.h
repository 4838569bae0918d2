#pragma once

#include "model/chat/BlockActivity.h"
#include "model/chat/ConversationBlock.h"
#include "model/chat/ConversationEntry.h"
#include "model/work/ReportManifest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// What is known of one piece of agent work (one finished answer, or a task the engine ran on
// its own), trimmed to a bounded size: the source of the explanation prompt and of the key an
// explanation is kept under. Counts of characters are counts of user-perceived characters.
// Pure; safe from any thread.
struct ExplainContext {
    enum class Depth { Brief, StepByStep };

    // One line naming the piece of work, from the caller.
    QString headline;
    // What the agent said, its middle left out when long.
    QString prose;
    // One line per tool step, at most kMaxSteps.
    std::vector<QString> steps;
    // What other agents were asked and answered, at most 3.
    std::vector<QString> consults;
    // Error texts, at most 6.
    std::vector<QString> problems;
    // Step lines left out beyond kMaxSteps.
    int omittedSteps = 0;
    bool elidedProse = false;

    bool operator==(const ExplainContext&) const = default;

    static constexpr qsizetype kMaxSteps = 60;

    // The context of one answer in a chat.
    [[nodiscard]] static ExplainContext fromEntry(const ConversationEntry& entry, const QString& headline);
    // The context of a task the engine ran on its own. `phrase` says where it ended up
    // ("Running", "Done", "Stopped — needs a look"); `entries` are the conversation entries of
    // its run, in order.
    [[nodiscard]] static ExplainContext fromEngineTask(const QString& title, const QString& phrase,
                                                       const std::optional<QString>& lastWords,
                                                       const std::optional<ReportManifest>& report,
                                                       const std::vector<ConversationEntry>& entries);

    // Lower-case hexadecimal SHA-256 over the context, the reader, the language and the depth:
    // an explanation kept under another key is stale.
    [[nodiscard]] QString cacheKey(const QString& readerProfile, const QString& language, Depth depth) const;
    // The prompt that asks for the explanation.
    [[nodiscard]] QString prompt(const QString& readerProfile, const QString& language, Depth depth) const;

    // The material block of the prompt.
    [[nodiscard]] QString material() const;
    // Lower-case hexadecimal SHA-256 of the context alone.
    [[nodiscard]] QString fingerprint() const;

    // Lines joined with single spaces (empty lines dropped), blanks trimmed, then cut to
    // `limit` characters with "…".
    [[nodiscard]] static QString compact(const QString& text, qsizetype limit);
    struct Elided {
        QString text;
        bool elided = false;
    };
    // Over 6,000 characters: the first 2,400, a note, the last 3,600.
    [[nodiscard]] static Elided elideMiddle(const QString& text);
    [[nodiscard]] static QString stepLine(const BlockActivity& activity);
    struct CappedSteps {
        std::vector<QString> steps;
        int omitted = 0;
    };
    // Empty and repeated lines dropped (first occurrence kept), then at most kMaxSteps.
    [[nodiscard]] static CappedSteps capSteps(const std::vector<QString>& lines);
    // "<agent> was asked: …\n<agent> answered: …" of a consult block.
    [[nodiscard]] static QString consultLine(const ConversationBlock& block);
    // The reader's own words about themselves, as the prompt and the key use them.
    [[nodiscard]] static QString readerWords(const QString& readerProfile);

    // One text per byte of the digest, in order, each exactly two lower-case hex digits.
    [[nodiscard]] static QStringList hexDigest(const QByteArray& digest);
};

} // namespace orvane
