#pragma once

#include <exception>

// What the form needs from the application that owns it: the request to end the program,
// and the report of an error that left one of its handlers.
class FormOwner {
public:
    // Asks the application to end once the messages already waiting are handled.
    virtual void Terminate() = 0;

    // Called where the toolkit handed control to a handler, so that no exception ever
    // unwinds through the toolkit's own frames.
    virtual void HandleException(const std::exception_ptr& error) = 0;

protected:
    ~FormOwner() = default;
};
