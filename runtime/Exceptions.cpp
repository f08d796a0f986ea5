#include "runtime/Exceptions.h"

#include "runtime/ModuleOffset.h"
#include "runtime/Utf.h"

#include <cxxabi.h>

#include <cstdlib>
#include <new>
#include <typeinfo>

Exception::Exception(std::u16string message)
    : message_(std::make_shared<const std::u16string>(std::move(message))),
      utf8_(std::make_shared<const std::string>(Utf16ToUtf8(*message_))),
      address_(ModuleOffset(__builtin_extract_return_addr(__builtin_return_address(0))))
{
}

Exception::~Exception() = default;

std::string Exception::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

void InitializeErrorClasses()
{
    OutOfMemoryError();
}

const EOutOfMemory& OutOfMemoryError()
{
    static const EOutOfMemory error;
    return error;
}

const Exception& AsException(const std::exception_ptr& error, std::unique_ptr<Exception>& made)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e;  // the object that `error` owns, not a copy: its class stays readable
    } catch (const std::bad_alloc&) {
        return OutOfMemoryError();
    } catch (const std::exception& e) {
        made = std::make_unique<Exception>(Utf8ToUtf16(e.what()));
    } catch (...) {
        made = std::make_unique<Exception>(u"Unknown error");
    }
    return *made;
}
