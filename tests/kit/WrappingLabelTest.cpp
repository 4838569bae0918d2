#include "kit/WrappingLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Beside a stretch in a row of room, the label takes its text's width on one line; in a
// narrower row it wraps onto the lines it needs, its text always plain.
TEST(WrappingLabel, TakesOneLineWhileThereIsRoomAndWrapsBelowIt)
{
    struct Case {
        const char* text;
        int rowWidth;
        int lines;
    };
    const Case cases[] = {
        {"Corvathane is working", 700, 1},
        {"One two three four five six seven eight nine ten eleven twelve thirteen fourteen", 700, 1},
        {"One two three four five six seven eight nine ten eleven twelve thirteen fourteen", 160, 4},
        {"first line\nsecond line", 700, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new kit::WrappingLabel(&window);
        label->setText(QString::fromUtf8(c.text));
        row->addWidget(label);
        row->addStretch(1);
        window.resize(c.rowWidth, 200);
        window.show();
        QCoreApplication::processEvents();
        const int lineSpacing = label->fontMetrics().lineSpacing();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_GE(label->heightForWidth(label->width()), c.lines * lineSpacing) << label->width();
        EXPECT_LT(label->heightForWidth(label->width()), (c.lines + 1) * lineSpacing) << label->width();
    }
}

} // namespace
} // namespace orvane::test
