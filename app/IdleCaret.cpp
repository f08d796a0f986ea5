#include "app/IdleCaret.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

IdleCaret::IdleCaret(QObject* parent, std::chrono::milliseconds restAfter) : QObject(parent)
{
    idle_.setSingleShot(true);
    idle_.setInterval(restAfter);
    connect(&idle_, &QTimer::timeout, this, &IdleCaret::Rest);
    qApp->installEventFilter(this);
    idle_.start();
}

bool IdleCaret::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        if (resting_) {
            resting_ = false;
            // The caret widgets restart their blinking when the flash time changes.
            QApplication::setCursorFlashTime(desktopFlashTime_);
        }
        idle_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IdleCaret::Rest()
{
    desktopFlashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    resting_ = true;
    // A flash time of 0 stops the caret, shown.
    QApplication::setCursorFlashTime(0);
}
