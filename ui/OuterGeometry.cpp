#include "ui/OuterGeometry.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Corrects the client size once the frame's extents are known, at the first exposure.
class OuterGeometryFilter : public QObject {
public:
    OuterGeometryFilter(QWidget* window, QRect outer) : QObject(window), window_(window), outer_(outer) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == window_->windowHandle()) {
            const QMargins frame = window_->windowHandle()->frameMargins();
            window_->resize(outer_.width() - frame.left() - frame.right(),
                            outer_.height() - frame.top() - frame.bottom());
            window_->move(outer_.topLeft());
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QRect outer_;
};

}  // namespace

void KeepOuterGeometry(QWidget* window, QRect outer)
{
    window->move(outer.topLeft());
    window->winId();  // makes the native window, so that its QWindow can be watched
    window->windowHandle()->installEventFilter(new OuterGeometryFilter(window, outer));
}
