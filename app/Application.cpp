#include "app/Application.h"

#include "app/ApplicationIcon.h"
#include "app/ApplicationTitle.h"
#include "app/EndOfSession.h"
#include "app/ErrorBox.h"
#include "app/ExecutablePath.h"
#include "app/IdleCaret.h"
#include "app/LocaleSettings.h"
#include "app/StartupFaults.h"
#include "app/TaskBarEntry.h"
#include "runtime/ArithmeticMode.h"
#include "runtime/Exceptions.h"
#include "ui/Cel_Farh.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QIcon>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>

#include <new>

TApplication::TApplication(const char* programName)
    : qtArgv_{const_cast<char*>(programName != nullptr ? programName : ""), nullptr},
      qt_(qtArgc_, qtArgv_),
      title_(ApplicationTitle(ExecutablePath()))
{
    QApplication::setApplicationName(title_);  // the task-bar entry and the X11 window class
    // The Wayland app id, by which a compositor finds the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.zizovuzazar.zizovuzazar"));
    // The larger sizes follow once the window shows (see eventFilter).
    QApplication::setWindowIcon(FirstWindowIcon());
    QApplication::setQuitOnLastWindowClosed(false);  // only Terminate ends the loop
    ListenForEndOfSession();
    new IdleCaret(this);
}

TApplication::~TApplication()
{
    DestroyForms();
}

void TApplication::ListenForEndOfSession()
{
    CatchEndOfSession();
    if (EndOfSessionDescriptor() < 0)
        return;
    endOfSession_ = new QSocketNotifier(EndOfSessionDescriptor(), QSocketNotifier::Read, this);
    connect(endOfSession_, &QSocketNotifier::activated, this, [] { QCoreApplication::exit(0); });
}

void TApplication::CreateForm(TForm1*& reference, const std::function<void()>& beforeConstruction)
{
    // The variable holds the instance before its construction runs, as the form's own
    // code may refer to it while it is built.
    void* memory = ::operator new(sizeof(TForm1));
    reference = static_cast<TForm1*>(memory);
    try {
        if (beforeConstruction)
            beforeConstruction();
        new (memory) TForm1(*this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    if (!mainForm_) {
        mainForm_.reset(reference);
        mainFormReference_ = &reference;
        mainForm_->installEventFilter(this);
    }
}

void TApplication::Run()
{
    if (mainForm_) {
        ShowTitleInTaskBar(*mainForm_, title_);
        mainForm_->show();
        if (QWindow* window = mainForm_->windowHandle())
            window->installEventFilter(this);
    }
    SetLoopTakesEndOfSession(true);
    qt_.exec();
    SetLoopTakesEndOfSession(false);
}

void TApplication::DestroyForms()
{
    if (!mainForm_)
        return;
    mainForm_->hide();
    mainForm_.reset();
    *mainFormReference_ = nullptr;
}

void TApplication::Terminate()
{
    // Posted, so that the messages already waiting are handled before the loop ends.
    QMetaObject::invokeMethod(&qt_, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::HandleException(const std::exception_ptr& error)
{
    std::unique_ptr<Exception> made;
    const Exception& e = AsException(error, made);
    if (dynamic_cast<const EMathError*>(&e) != nullptr)
        SetArithmeticMode();
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    // Activated again once the box has closed, the window gives the focus back to the control
    // that last had it by itself: nothing moves a window's focus while a modal box shows.
    const QPointer<QWidget> active = QApplication::activeWindow();
    ShowErrorBox(title_, QString::fromStdU16String(e.Message()) + u'.', mainForm_.get());
    if (active)
        active->activateWindow();
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && mainForm_ && watched == mainForm_->windowHandle() &&
        mainForm_->windowHandle()->isExposed()) {
        // Start-up ends when the loop first waits after the window is exposed: by then it has
        // painted everything that the exposure and the first focus asked for.
        watched->removeEventFilter(this);
        auto* dispatcher = QAbstractEventDispatcher::instance();
        startupEnd_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            disconnect(startupEnd_);
            StartupHasEnded();
            // Made and sent only now, the larger icons keep the window manager from reading
            // and scaling a third of a megabyte before it shows the window; it takes them
            // as they change, as it takes every change of the icon.
            QApplication::setWindowIcon(ApplicationIcon());
            // The system bus is joined only now, so that the window shows without waiting for it.
            FollowMachineLocaleChanges(this);
        });
    }
    if (event->type() == QEvent::Close && watched == mainForm_.get()) {
        // The main window's close ends the program; the shutdown destroys the window.
        event->ignore();
        Terminate();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
