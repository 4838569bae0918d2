#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The display-ready summary of the week that the desktop widgets and the phone show: every
// text already worded, every series in its final unit. Plain values, replaced whole. Each
// record reads exactly its own keys, strictly: a required key missing, null or of another
// type fails the whole file; an optional one is written only when it has a value.

template <class T>
using DaySeries = std::vector<std::optional<T>>;

struct WeekWords {
    QString off, offHint, turnOn, appClosed, macAway, week, now;
    bool operator==(const WeekWords&) const = default;
};

struct WeekLine {
    std::optional<QString> strong;
    QString text;
    bool operator==(const WeekLine&) const = default;
};

struct WeekLegend {
    QString key, text;
    bool operator==(const WeekLegend&) const = default;
};

struct WeekKV {
    QString label, value;
    bool operator==(const WeekKV&) const = default;
};

struct AutonomyFace {
    QString title, hero, unit;
    std::vector<WeekLine> lines;
    DaySeries<qint64> perDay;
    std::vector<WeekKV> facts;
    std::optional<QString> empty;
    QString spoken;
    bool operator==(const AutonomyFace&) const = default;
};

struct OutcomesFace {
    QString title, hero, unit;
    std::vector<WeekLegend> legend;
    // Passed, with remarks, waited for the user.
    DaySeries<std::vector<qint64>> perDay;
    std::vector<WeekLine> lines;
    std::vector<WeekKV> facts;
    std::optional<QString> empty;
    QString spoken;
    bool operator==(const OutcomesFace&) const = default;
};

struct ReceiptFace {
    QString title, longTitle, caption, hero;
    std::vector<WeekKV> rows;
    WeekKV total;
    QString note, tokens;
    // US dollars, with fraction; must be finite to be written.
    DaySeries<double> perDay;
    QString footer, spoken;
    bool operator==(const ReceiptFace&) const = default;
};

struct RhythmFace {
    QString title, longTitle;
    // Minutes of agent work for each hour of each day so far.
    DaySeries<std::vector<qint64>> heat;
    QString peakLabel, peak, activeLabel, active, activeOf, line, spoken;
    bool operator==(const RhythmFace&) const = default;
};

struct VolumeFace {
    QString title, longTitle, added, removed, line, detail;
    // Lines added and removed.
    DaySeries<std::vector<qint64>> perDay;
    QString spoken;
    bool operator==(const VolumeFace&) const = default;
};

struct WeekMeter {
    QString engine, label;
    bool weekly = false;
    qint64 used = 0;
    QString usedText;
    std::optional<qint64> elapsed;
    std::optional<QString> pace, paceKey;
    QString severity;
    std::optional<QString> resets;
    bool operator==(const WeekMeter&) const = default;
};

struct LimitsFace {
    QString title;
    std::vector<WeekMeter> meters;
    QString line;
    std::optional<QString> empty;
    QString spoken;
    bool operator==(const LimitsFace&) const = default;
};

struct WeekRun {
    QString name, time;
    bool waiting = false;
    std::optional<qint64> sinceMs;
    bool operator==(const WeekRun&) const = default;
};

struct NowFace {
    QString title, longTitle, count, unit;
    std::vector<WeekRun> runs;
    std::optional<QString> waiting;
    QString empty, spoken;
    bool operator==(const NowFace&) const = default;
};

struct WeekSnapshot {
    qint64 v = 1;
    qint64 generatedMs = 0;
    QString week, period;
    std::vector<QString> days;
    qint64 today = 0;
    bool off = false;
    WeekWords words;
    AutonomyFace autonomy;
    OutcomesFace outcomes;
    ReceiptFace receipt;
    RhythmFace rhythm;
    VolumeFace volume;
    LimitsFace limits;
    NowFace now;

    bool operator==(const WeekSnapshot&) const = default;
    // Equal but for the moment of presenting and how long each run has been running.
    [[nodiscard]] bool sameContent(const WeekSnapshot& other) const;

    [[nodiscard]] QJsonObject toJson() const;
    // The file's bytes: compact, keys sorted at every level; none when a number is not finite.
    [[nodiscard]] std::optional<QByteArray> encoded() const;
    // None when any record fails to read, or when the result is no snapshot at all (a version
    // below 1, or not seven days).
    [[nodiscard]] static std::optional<WeekSnapshot> decode(const QByteArray& bytes);

    // "week.json", or "week-dev.json" on the development channel.
    [[nodiscard]] static QString fileName();
    // In the folder the week widgets read: "group.orvane.week" in the user's data folder.
    [[nodiscard]] static QString filePath();
};

} // namespace orvane
