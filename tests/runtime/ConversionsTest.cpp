/*
 * Checks the conversions between integers and UTF-16 text with tables of accepted and rejected
 * forms. Rejected texts go through Message, which turns the raised EConvertError into its text, so
 * one comparison covers both the refusal and the wording. Further tables probe the length cap on
 * that message and the digits IntToStr writes.
 */
#include "runtime/Conversions.h"
#include "runtime/Exceptions.h"
#include "runtime/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Accepted {
    std::u16string text;
    std::int32_t value;
};

TEST(StrToInt, AcceptsTheIntegerForms)
{
    // Hexadecimal forms fill the 32-bit pattern, so $80000000 is the smallest integer and
    // $FFFFFFFF is -1. Leading zeros do not count towards the length.
    const Accepted cases[] = {
        {u"0", 0}, {u"7", 7}, {u"007", 7}, {u"  5", 5}, {u"+5", 5}, {u"-3", -3}, {u"-0", 0},
        {u"2147483647", 2147483647}, {u"-2147483647", -2147483647},
        {u"00000000000000000002147483647", 2147483647},
        {u"$1F", 31}, {u"$1f", 31}, {u"  $aBc", 0xABC}, {u"$7FFFFFFF", 2147483647},
        {u"$80000000", -2147483647 - 1}, {u"$FFFFFFFF", -1}, {u"$000000000FFFFFFFF", -1},
    };
    for (const Accepted& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << Utf16ToUtf8(c.text);
}

std::u16string Message(const std::u16string& text)
{
    try {
        StrToInt(text);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    // A text accepted by mistake yields this marker, which matches neither expected message, so
    // the comparison fails.
    return u"(accepted)";
}

TEST(StrToInt, RejectsEverythingElseWithTheTextUnchanged)
{
    const std::u16string rejected[] = {
        u"", u" ", u"   ", u"+", u"-", u"$", u"5x", u"5 ", u"- 5", u"-$5", u"$-5", u"+$5", u"0x1F", u"1.5",
        u"1e3", u"\t5", u"5\n", u"2147483648", u"-2147483648", u"99999999999", u"$100000000", u"$G",
        u"\u0665",        // Arabic-Indic five: not an ASCII digit
        u"\uFF15",        // fullwidth five
        u"5\u0301",       // combining mark after the digit
        u"\u200F5",       // right-to-left mark
        u"<b>5</b>",      // markup is text like any other
        u"\U0001D7D3",    // mathematical bold five, outside the Basic Multilingual Plane
        std::u16string(1, char16_t(0xD800)),  // lone surrogate
    };
    for (const std::u16string& text : rejected)
        EXPECT_EQ(Message(text), u"'" + text + u"' is not a valid integer value") << Utf16ToUtf8(text);
}

TEST(StrToInt, CapsTheMessageAt4096Characters)
{
    const std::u16string tooLong = u"Format result longer than 4096 characters";
    struct Case {
        std::u16string text;
        bool fits;
    };
    const std::u16string astral = u"\U0001F600";  // one character, two UTF-16 units
    // The fixed wording with its two quotes takes 31 characters, so 4065 + 31 = 4096 still fits
    // and 4066 gives 4097. The astral rows hold twice as many units, which shows that the cap
    // counts code points.
    const Case cases[] = {
        {std::u16string(4065, u'x'), true},
        {std::u16string(4066, u'x'), false},
        {std::u16string(4065, u' '), true},
        {std::u16string(1000000, u'9'), false},
        {[&] { std::u16string t; for (int i = 0; i < 4065; ++i) t += astral; return t; }(), true},
        {[&] { std::u16string t; for (int i = 0; i < 4066; ++i) t += astral; return t; }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const std::u16string message = Message(c.text);
        if (c.fits) {
            EXPECT_EQ(message, u"'" + c.text + u"' is not a valid integer value");
            EXPECT_EQ(CodePointCount(message), 4096u);
        } else {
            EXPECT_EQ(message, tooLong);
        }
    }
}

TEST(IntToStr, WritesPlainDigits)
{
    EXPECT_EQ(IntToStr(1), u"1");
    EXPECT_EQ(IntToStr(9496), u"9496");
    EXPECT_EQ(IntToStr(2147483647), u"2147483647");
    // StrToInt refuses this decimal text, so the smallest integer does not survive a round trip.
    EXPECT_EQ(IntToStr(-2147483647 - 1), u"-2147483648");
}

}  // namespace
