#include "platform/UndoManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// A counter whose undo registers its redo and the other way round, as editors do.
struct Counter : QObject {
    UndoManager& manager;
    int value = 0;

    explicit Counter(UndoManager& m) : manager(m) {}
    void add(int n)
    {
        value += n;
        manager.registerUndo(this, [this, n] { add(-n); });
        manager.setActionName(u"Add"_s);
    }
};

TEST(UndoManager, UndoRegistersRedoAndRedoRegistersUndo)
{
    UndoManager manager;
    Counter counter(manager);
    counter.add(1);
    counter.add(10);
    EXPECT_EQ(manager.undoActionName(), u"Add"_s);
    manager.undo();
    EXPECT_EQ(counter.value, 1);
    ASSERT_TRUE(manager.canRedo());
    // The redo step keeps the name of what was undone.
    EXPECT_EQ(manager.redoActionName(), u"Add"_s);
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(manager.canUndo());
    manager.redo();
    manager.redo();
    EXPECT_EQ(counter.value, 11);
    EXPECT_FALSE(manager.canRedo());
    manager.undo();
    // A new change empties what could be redone.
    counter.add(100);
    EXPECT_FALSE(manager.canRedo());
    manager.undo();
    manager.undo();
    EXPECT_EQ(counter.value, 0);
    manager.redo();
    EXPECT_EQ(counter.value, 1);
}

TEST(UndoManager, ATargetsActionsGoWhenRemovedOrDestroyed)
{
    UndoManager manager;
    Counter kept(manager);
    auto gone = std::make_unique<Counter>(manager);
    kept.add(1);
    gone->add(2);
    kept.add(3);
    gone->add(4);
    QSignalSpy spy(&manager, &UndoManager::changed);
    gone.reset();
    EXPECT_EQ(spy.count(), 1);
    manager.undo();
    manager.undo();
    EXPECT_EQ(kept.value, 0);
    EXPECT_FALSE(manager.canUndo());
    manager.redo();
    manager.removeAllActions(&kept);
    EXPECT_FALSE(manager.canRedo());
    EXPECT_FALSE(manager.canUndo());
    // Empty sides do nothing.
    manager.undo();
    manager.redo();
    EXPECT_EQ(kept.value, 1);
}

} // namespace
} // namespace orvane::test
