#include "ui/ResultAnnouncement.h"

#include "ui/AccessibleEdit.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>

ResultAnnouncement::ResultAnnouncement(QLineEdit* result, QWidget* parent) : QWidget(parent), result_(result)
{
    setObjectName(QStringLiteral("ResultAnnouncement"));
    setGeometry(0, 0, 0, 0);  // what a reader takes for its place on screen: none
    hide();
    result_->installEventFilter(this);
}

QString ResultAnnouncement::Text() const
{
    return result_->accessibleName() + QStringLiteral(" = ") + result_->text();
}

void ResultAnnouncement::SetAnnouncing(bool announcing)
{
    if (announcing_ == announcing)
        return;
    announcing_ = announcing;
    if (!QAccessible::isActive())
        return;
    // What the toolkit says of a widget that shows or hides, said of the notification alone.
    QAccessibleEvent event(this, announcing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

bool ResultAnnouncement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != result_ || event->spontaneous())
        return false;
    if (event->type() == QEvent::Hide) {
        resultHidden_ = true;
        SetAnnouncing(false);
    } else if (event->type() == QEvent::Show && resultHidden_) {
        // The field's show event comes before its accessible announcement: renewed here, the
        // field is announced under its new identity.
        resultHidden_ = false;
        RenewAccessibleObject(result_);
        SetAnnouncing(true);
    }
    return false;
}
