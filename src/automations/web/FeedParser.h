#pragma once

#include "model/run/WatchState.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The entries of an RSS or Atom document as watch items ("feed:" + guid, else link, else
// title). It knows only `item` and `entry` with their title, link and id; everything else,
// names with a namespace prefix among it, is passed over. A syntax error ends the reading:
// the entries finished before it count, the one open at it is dropped. Safe from any thread.
class FeedParser final {
public:
    struct Reading {
        std::vector<WatchItem> items;
        // Where and why the document stopped being XML; none when it was read to its end.
        std::optional<QString> error;
    };
    [[nodiscard]] static Reading read(const QByteArray& document);
    [[nodiscard]] static std::vector<WatchItem> parse(const QByteArray& document) { return read(document).items; }
    // Whether a body that gave no entries still looks like a feed (one with none yet): its
    // first 2000 bytes hold "<rss", "<feed" or "<rdf" in any case.
    [[nodiscard]] static bool looksLikeFeed(const QByteArray& body);
};

} // namespace orvane
