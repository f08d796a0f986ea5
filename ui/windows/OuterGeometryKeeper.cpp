#include "ui/OuterGeometryKeeper.h"

#include "ui/OuterGeometry.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The system draws the frame and the toolkit has its extents from the window's styles as soon
// as the native window exists: the client is fitted at once, and again when the window first
// shows, as the screen it shows on may scale the frame anew. After that the frame is the
// user's to move and resize; the system keeps it.
class OuterGeometryKeeper : public QObject {
public:
    OuterGeometryKeeper(QWidget* window, QRect outer) : QObject(window), window_(window), outer_(outer)
    {
        Fit();
        window_->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
            window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            if (window_->windowHandle()->frameMargins() != frame_)
                Fit();
        }
        return false;
    }

private:
    void Fit()
    {
        frame_ = window_->windowHandle()->frameMargins();
        window_->setGeometry(ClientWithin(outer_, frame_));
    }

    QWidget* window_;
    QRect outer_;
    QMargins frame_;
};

}  // namespace

void KeepOuterGeometry(QWidget* window, QRect outer)
{
    new OuterGeometryKeeper(window, PlaceOuterGeometry(window, outer));
}
