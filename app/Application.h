#pragma once

#include "ui/FormOwner.h"

#include <QApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class TForm1;

// The application object over Qt's: its title and icon, the main window it owns, the message
// loop, the request to end, and the report of every error that leaves a handler.
class TApplication final : public QObject, public FormOwner {
public:
    // Of the command line, only the program's name is used.
    explicit TApplication(const char* programName);
    ~TApplication() override;

    // The optional initialisation hook; none is installed.
    void Initialize() {}

    // Makes the main window, still hidden. `reference` holds the instance while it is built
    // and is set back to null when the construction fails. `beforeConstruction` is a seam.
    void CreateForm(TForm1*& reference, const std::function<void()>& beforeConstruction = {});

    // Shows the main window and handles messages until the program is asked to end.
    void Run();

    // Destroys the main window: the first step of the shutdown.
    void DestroyForms();

    void Terminate() override;
    void HandleException(const std::exception_ptr& error) override;

    const QString& Title() const { return title_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListenForEndOfSession();

    // The command line is not the program's input: Qt sees the program's name alone, so that
    // none of its own options (a style sheet, a window title) can change the window.
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
    QApplication qt_;
    QString title_;
    TForm1** mainFormReference_ = nullptr;
    std::unique_ptr<TForm1> mainForm_;
    QSocketNotifier* endOfSession_ = nullptr;
    QMetaObject::Connection startupEnd_;
};
