#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace orvane {

// The heights of a column's rows in order, answering the top of any row and the row at any
// offset in O(log n), so a long column is placed without walking every row (a Fenwick tree
// over the heights). Heights are never negative.
class RowOffsets final {
public:
    void assign(std::vector<int> heights);
    void append(int height);
    void set(std::size_t row, int height);

    [[nodiscard]] std::size_t size() const { return m_heights.size(); }
    [[nodiscard]] int height(std::size_t row) const { return m_heights[row]; }
    // The heights of the rows before `row` (of every row at size()).
    [[nodiscard]] qint64 top(std::size_t row) const;
    [[nodiscard]] qint64 total() const { return top(size()); }
    // The first row that reaches below `offset` (its top plus its height past it); size()
    // when none does.
    [[nodiscard]] std::size_t rowReaching(qint64 offset) const;

private:
    std::vector<int> m_heights;
    // 1-based: m_tree[i] holds the heights of rows (i - lowbit(i), i].
    std::vector<qint64> m_tree{0};
};

} // namespace orvane
