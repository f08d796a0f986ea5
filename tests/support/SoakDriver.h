#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Drives count commands through the real main window (Form1) and the real error report: valid
// inputs, every kind of rejected input and overflows, in a fixed pseudo-random mix. Every
// error box is closed as soon as it shows, and its text is checked against the one the input
// must give.
class SoakDriver {
public:
    // Runs `commands` more count commands; false as soon as one shows the wrong text or box.
    bool Run(int commands);

    // The first difference found, for the test's message.
    const QString& Failure() const { return failure_; }

    // Resident memory of the process in KiB.
    static long ResidentKiB();

private:
    std::uint32_t state_ = 20261215;
    QString failure_;
};
