#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// The blinking caret would wake the program several times a second for as long as it runs.
// After RestAfter without a key press or a click, the caret stops blinking and stays shown in
// its field, so that an idle program sleeps; the next key press or click has it blink again at
// the desktop's rate.
class IdleCaret final : public QObject {
public:
    static constexpr std::chrono::milliseconds RestAfter{10'000};

    explicit IdleCaret(QObject* parent, std::chrono::milliseconds restAfter = RestAfter);

    bool Resting() const { return resting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rest();

    QTimer idle_;
    bool resting_ = false;
    int desktopFlashTime_ = 0;
};
