/*
 * Holds RowOffsets to a plain walk over the same heights, which is slow but easy to trust as a
 * reference. Each starting column is assigned, changed in place and then grown, and every answer
 * is compared again after the changes and after each append.
 */
#include "chat/views/conversation/RowOffsets.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace orvane::test {
namespace {

// Every answer of the sums against a plain walk over the same heights.
void expectSameAsAWalk(const RowOffsets& offsets, const std::vector<int>& heights)
{
    ASSERT_EQ(offsets.size(), heights.size());
    qint64 top = 0;
    // Runs one past the last row: the top asked for there is the end of the column, equal to
    // total().
    for (std::size_t row = 0; row <= heights.size(); ++row) {
        EXPECT_EQ(offsets.top(row), top) << "row " << row;
        if (row < heights.size())
            top += heights[row];
    }
    EXPECT_EQ(offsets.total(), top);
    // Offsets before the start give row 0 and those from the total on give size(). Rows of no
    // height are passed over: in {0, 0, 3} offset 0 reaches row 2, and offset 3 reaches 3.
    for (qint64 offset = -3; offset <= top + 3; ++offset) {
        std::size_t reaching = 0;
        qint64 at = 0;
        while (reaching < heights.size() && at + heights[reaching] <= offset)
            at += heights[reaching++];
        EXPECT_EQ(offsets.rowReaching(offset), reaching) << "offset " << offset;
    }
}

TEST(RowOffsets, TopsAndTheRowAtAnOffsetMatchAWalkThroughEveryChange)
{
    const std::vector<std::vector<int>> columns = {
        {},
        {5},
        {0, 0, 3},
        {90, 90, 90, 90, 90, 90, 90},
        {4, 0, 7, 1, 0, 0, 12, 3, 9, 2, 5, 8, 0, 6, 11, 1, 2},
    };
    for (const std::vector<int>& start : columns) {
        std::vector<int> heights = start;
        RowOffsets offsets;
        offsets.assign(heights);
        expectSameAsAWalk(offsets, heights);
        // Rows measured anew, taller and shorter, and rows added at the end.
        for (std::size_t row = 0; row < heights.size(); row += 2) {
            // Rows 0, 2, 4 and 6 become 0, 14, 7 and 0 high.
            heights[row] = int(row % 3) * 7;
            offsets.set(row, heights[row]);
        }
        expectSameAsAWalk(offsets, heights);
        for (int more : {3, 0, 10, 1, 1}) {
            heights.push_back(more);
            offsets.append(more);
            expectSameAsAWalk(offsets, heights);
        }
    }
}

} // namespace
} // namespace orvane::test
