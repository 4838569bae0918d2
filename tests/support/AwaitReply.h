#pragma once

#include "support/TestSupport.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace orvane::test {

// Runs one asynchronous operation and waits (running the event loop) for its one result.
// The wait outlasts the longest limit an engine operation has of its own (120 s), so on a loaded
// machine the test sees the operation's own answer, never a shorter deadline of the test's.
template <class T>
T awaitReply(const std::function<void(QObject*, std::function<void(const T&)>)>& start,
             std::chrono::milliseconds timeout = std::chrono::seconds(180))
{
    QObject context;
    std::optional<T> got;
    int calls = 0;
    start(&context, [&](const T& value) {
        ++calls;
        got = value;
    });
    waitFor("the operation's result", [&] { return got.has_value(); }, timeout);
    // One result, never two: once every run that could deliver is done, count.
    if (got)
        waitUntilSettled(context, timeout);
    EXPECT_EQ(calls, 1);
    // A missing result fails the test through the exception.
    return got.value();
}

} // namespace orvane::test
