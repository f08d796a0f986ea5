/*
 * Checks that errors keep their class name and message when carried as an exception pointer, and
 * that an EConvertError holds its text, address and shared message. Describe joins the class name
 * and message into one string for comparison.
 */
#include "runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

std::string Describe(const std::exception_ptr& error)
{
    // Declared beside the reference so that an object AsException stores here lives until the
    // description is built.
    std::unique_ptr<Exception> made;
    const Exception& e = AsException(error, made);
    return e.ClassName() + ": " + e.what();
}

TEST(Exceptions, KeepTheirClassAndMessageThroughAnExceptionPointer)
{
    struct Case {
        std::exception_ptr error;
        const char* described;
    };
    // The last three rows hold no Exception: each still gets a class name, and the thrown int,
    // which has no message, gets a general one.
    const Case cases[] = {
        {std::make_exception_ptr(EConvertError(u"'5x' is not a valid integer value")),
         "EConvertError: '5x' is not a valid integer value"},
        {std::make_exception_ptr(EOverflow()), "EOverflow: Floating point overflow"},
        {std::make_exception_ptr(EZeroDivide()), "EZeroDivide: Floating point division by zero"},
        {std::make_exception_ptr(EInvalidOp()), "EInvalidOp: Invalid floating point operation"},
        {std::make_exception_ptr(std::bad_alloc()), "EOutOfMemory: Out of memory"},
        {std::make_exception_ptr(std::runtime_error("plain failure")), "Exception: plain failure"},
        {std::make_exception_ptr(42), "Exception: Unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.error), c.described);
}

TEST(Exceptions, CarryTheRaisingCodeAddressAndTextExactly)
{
    const std::u16string text = u"'<b>\u00B0\U0001F600</b>' is not a valid integer value";
    const EConvertError e(text);
    EXPECT_EQ(e.Message(), text);
    EXPECT_STREQ(e.what(), "'<b>\u00B0\U0001F600</b>' is not a valid integer value");
    EXPECT_NE(e.Address(), 0u);
    const EConvertError copy = e;
    // Compares addresses, not contents: a copy with its own equal string would fail.
    EXPECT_EQ(&copy.Message(), &e.Message()) << "copies share the message";
}

}  // namespace
