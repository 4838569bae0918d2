#include "engine/client/ExplainContext.h"
#include "engine/files/TerminalFrame.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TerminalFrame, FrameLinesAndTextLines)
{
    const struct {
        const char* line;
        bool text;
    } cases[] = {
        {"", false},
        {"     ", false},
        {"╭──────────╮", false},
        {"╰━━━═══╌╌┄┄┈┈╯", false},
        {"├┤┌┐└┘│┃║ ", false},
        {"╭─ Question ─╮", true},
        {"│ Yes", true},
        {"│\t│", true},
        {"│\u00a0│", true},
        {"❯ 1. Yes", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalFrame::hasTextBeyondFrame(QString::fromUtf8(c.line)), c.text) << c.line;
}

TEST(ExplainContext, HexDigestPieces)
{
    EXPECT_EQ(ExplainContext::hexDigest(QByteArray("\x05\xab\x00\xff", 4)),
              (QStringList{QStringLiteral("05"), QStringLiteral("ab"), QStringLiteral("00"), QStringLiteral("ff")}));
    const QByteArray digest = QCryptographicHash::hash("orvane", QCryptographicHash::Sha256);
    const QStringList pieces = ExplainContext::hexDigest(digest);
    ASSERT_EQ(pieces.size(), 32);
    EXPECT_EQ(pieces.join(QString()), QString::fromLatin1(digest.toHex()));
}

} // namespace
} // namespace orvane
