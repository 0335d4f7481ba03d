// A line never outgrows the bytes reserved for it, and the byte scan the writers decide by finds
// every byte it looks for.
#include "tables/byte_scan.h"
#include "tables/line_buffer.h"
#include "tests/tables/string_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace varnoke::tables {
namespace {

// --- Checked buffers --------------------------------------------------------------------------

TEST(CheckedBufferTest, ACommitPastTheReserveThrowsAndKeepsNothing) {
    testing::StringSink sink;
    BufferedSink out(sink);
    out.append("kept\n");
    char* at = out.reserve(4);
    std::memcpy(at, "12345", 5); // within the allocation, past the reserve
    EXPECT_THROW(out.commit(at + 5), OutputOverrun);
    at = out.reserve(4);
    std::memcpy(at, "1234", 4);
    out.commit(at + 4);
    out.flush();
    EXPECT_EQ(sink.text, "kept\n1234");
}

TEST(CheckedBufferTest, ALineBufferThrowsBeforeWritingPastItsBound) {
    testing::StringSink sink;
    BufferedSink out(sink);
    {
        LineBuffer line(out, 6);
        line.append("12345");
        line.append('6');
        EXPECT_THROW(line.append('7'), OutputOverrun);
        EXPECT_THROW(line.append("78"), OutputOverrun);
        // A result is copied in a whole block, which must fit as well.
        EXPECT_THROW(line.appendResult(ResultTexts{}, 0), OutputOverrun);
        line.commit();
    }
    {
        // Several pieces are checked together, every piece counted, before any is copied.
        LineBuffer line(out, kFormattedNumberCapacity + 2);
        EXPECT_THROW(line.append("ab", ResultPiece{ResultTexts{}, 0}, 'c'), OutputOverrun);
        line.append('|', ResultPiece{ResultTexts{}, 0}, '|');
        line.commit();
    }
    {
        // Thrown before its commit, a line leaves nothing behind.
        LineBuffer line(out, 2);
        line.append("ab");
        EXPECT_THROW(line.append('c'), OutputOverrun);
    }
    out.flush();
    EXPECT_EQ(sink.text, "123456||");
}

TEST(CheckedBufferTest, ResultsInTheirFramesAreCheckedTogetherBeforeAnyIsWritten) {
    std::array<std::string, ResultFrames::kCount> before;
    std::array<std::string, ResultFrames::kCount> after;
    before.fill("<");
    after.fill(">");
    const ResultFrames frames(before, after);
    const ResultTexts results;
    // Three results take three frames and three whole blocks.
    const std::size_t three = 3 * (2 + kFormattedNumberCapacity);
    testing::StringSink sink;
    BufferedSink out(sink);
    {
        LineBuffer line(out, three - 1);
        EXPECT_THROW(line.appendResults(frames, results, 3), OutputOverrun);
        line.appendResults(frames, results, 2);
        line.commit();
    }
    {
        LineBuffer line(out, three);
        line.appendResults(frames, results, 3);
        line.commit();
    }
    out.flush();
    EXPECT_EQ(sink.text, "<><><><><>");
}

// The scan that decides whether a text needs escaping, quoting or neither, against the plain
// byte-by-byte answer: one byte that counts at every place of texts of every length around the
// scan's blocks and words, where the last block overlaps the one before it.
TEST(ByteScanTest, FindsAByteThatCountsAtEveryPlaceOfEveryLength) {
    const auto belowBlankOrDelete = [](std::string_view text) {
        return holdsAnyByteOf<true, '\x7F'>(text);
    };
    const auto quoteOrLineEnd = [](std::string_view text) {
        return holdsAnyByteOf<false, '"', '\n'>(text);
    };
    for (std::size_t length = 0; length <= 50; ++length) {
        const std::string plain(length, 'a');
        EXPECT_FALSE(belowBlankOrDelete(plain)) << length;
        EXPECT_FALSE(quoteOrLineEnd(plain)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char hit : {'\x1b', '\x7f', '\xc3', '"', '\n', ' ', '~'}) {
                std::string text = plain;
                text[at] = hit;
                const auto byte = static_cast<unsigned char>(hit);
                EXPECT_EQ(belowBlankOrDelete(text), byte < 0x20 || byte >= 0x7F)
                    << length << " " << at << " " << int(byte);
                EXPECT_EQ(quoteOrLineEnd(text), hit == '"' || hit == '\n')
                    << length << " " << at << " " << int(byte);
            }
        }
    }
}

} // namespace
} // namespace varnoke::tables
