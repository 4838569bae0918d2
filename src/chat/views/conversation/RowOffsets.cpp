/*
 * Keeps partial sums of the row heights in a tree, so a changed height touches one climbing chain
 * of nodes and a sum or a search follows one descending chain.
 */
#include "chat/views/conversation/RowOffsets.h"

namespace orvane {

namespace {

std::size_t lowbit(std::size_t i)
{
    return i & (~i + 1);
}

} // namespace

void RowOffsets::assign(std::vector<int> heights)
{
    m_heights = std::move(heights);
    m_tree.assign(m_heights.size() + 1, 0);
    // A node is complete when its turn comes, as its children have smaller indexes, so one pass is
    // enough.
    for (std::size_t i = 1; i <= m_heights.size(); ++i) {
        m_tree[i] += m_heights[i - 1];
        const std::size_t parent = i + lowbit(i);
        if (parent <= m_heights.size())
            m_tree[parent] += m_tree[i];
    }
}

void RowOffsets::append(int height)
{
    m_heights.push_back(height);
    const std::size_t i = m_heights.size();
    // The sums run over nodes already there, so they must be taken before the push.
    m_tree.push_back(height + top(i - 1) - top(i - lowbit(i)));
}

void RowOffsets::set(std::size_t row, int height)
{
    const qint64 change = qint64(height) - m_heights[row];
    if (change == 0)
        return;
    m_heights[row] = height;
    for (std::size_t i = row + 1; i < m_tree.size(); i += lowbit(i))
        m_tree[i] += change;
}

qint64 RowOffsets::top(std::size_t row) const
{
    qint64 sum = 0;
    for (std::size_t i = row; i > 0; i -= lowbit(i))
        sum += m_tree[i];
    return sum;
}

std::size_t RowOffsets::rowReaching(qint64 offset) const
{
    // The most rows whose heights together stay within the offset.
    std::size_t step = 1;
    while (step * 2 <= m_heights.size())
        step *= 2;
    // With heights 10, 20, 30 and offset 35, step 2 takes 30 and leaves 5; step 1 would need 30,
    // so the result is row 2.
    std::size_t rows = 0;
    qint64 left = offset;
    for (; step > 0 && !m_heights.empty(); step /= 2) {
        if (rows + step <= m_heights.size() && m_tree[rows + step] <= left) {
            rows += step;
            left -= m_tree[rows];
        }
    }
    return rows;
}

} // namespace orvane
