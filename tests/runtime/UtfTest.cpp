/*
 * Checks conversion between UTF-8 and UTF-16, with U+FFFD in place of broken input, and the
 * counting of code points.
 */
#include "runtime/Utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, ConvertsEveryPlaneAndMarksBrokenUnits)
{
    const std::u16string text = u"a\u00B0\u066B\U0001F600";
    EXPECT_EQ(Utf16ToUtf8(text), "a\u00B0\u066B\U0001F600");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    const std::u16string lone{char16_t(0xD800), u'x'};
    EXPECT_EQ(Utf16ToUtf8(lone), "\uFFFDx");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
    // These bytes would encode a surrogate, which UTF-8 forbids, so each byte gets its own mark.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
}

TEST(Utf, CountsCodePoints)
{
    EXPECT_EQ(CodePointCount(u""), 0u);
    EXPECT_EQ(CodePointCount(u"abc"), 3u);
    EXPECT_EQ(CodePointCount(u"\U0001F600\U0001F600"), 2u);
    // Two high surrogates form no pair, so each counts.
    EXPECT_EQ(CodePointCount(std::u16string(2, char16_t(0xD800))), 2u);
    EXPECT_EQ(CodePointCount(u"e\u0301"), 2u);
}

}  // namespace
