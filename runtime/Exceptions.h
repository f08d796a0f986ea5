#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

// Base of every error the program reports: a message text, and the address of the code
// that raised it (as an offset into the executable) for the report of a failure outside
// the message loop. Copies share the message, so rethrowing never allocates.
class Exception : public std::exception {
public:
    [[gnu::noinline]] explicit Exception(std::u16string message);
    ~Exception() override;

    const std::u16string& Message() const noexcept { return *message_; }
    const char* what() const noexcept override { return utf8_->c_str(); }

    // The class name as written in the source, read at run time ("EConvertError").
    std::string ClassName() const;

    // Where the error was raised, relative to the start of the module that raised it.
    std::uintptr_t Address() const noexcept { return address_; }

private:
    std::shared_ptr<const std::u16string> message_;
    std::shared_ptr<const std::string> utf8_;
    std::uintptr_t address_ = 0;
};

// The input text is not a whole number in the accepted form.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Faults of the floating-point unit; after one the arithmetic mode is set again.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(u"Floating point overflow") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(u"Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(u"Invalid floating point operation") {}
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception(u"Out of memory") {}
};

// Makes the error object for exhausted memory in advance, so that it exists when no memory is left.
void InitializeErrorClasses();

// The error object for exhausted memory; made at first use if InitializeErrorClasses was not called.
const EOutOfMemory& OutOfMemoryError();

// The error that a caught exception stands for: itself when it is an Exception, the
// out-of-memory error for std::bad_alloc, else a plain Exception made into `made` with its
// what(). The result lives as long as `error` and `made` do.
const Exception& AsException(const std::exception_ptr& error, std::unique_ptr<Exception>& made);
