#include "ui/ResultAnnouncement.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>

namespace {

// A field that a screen reader knows from when it was last hidden must be met afresh when it
// shows again: the reader keeps the states it read while the field was hidden and updates
// only "showing" from the toolkit's announcement, so it would go on taking the field for
// invisible. Called just before the field shows, it replaces the field's accessible object
// by a new one, so that the showing field is read as it is.
void RenewAccessibleObject(QWidget* control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* old = QAccessible::queryAccessibleInterface(control);
    if (old == nullptr)
        return;
    // The reader is told that the old object is gone, then the next query makes a new one,
    // under a new identity, which the announcement of the show itself then names.
    QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent created(control, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
}

}  // namespace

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

AccessibleAnnouncement::AccessibleAnnouncement(ResultAnnouncement* announcement)
    : QAccessibleWidget(announcement, QAccessible::Notification)
{
}

ResultAnnouncement* AccessibleAnnouncement::Announcement() const
{
    return static_cast<ResultAnnouncement*>(widget());
}

QString AccessibleAnnouncement::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name ? Announcement()->Text() : QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleAnnouncement::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = !Announcement()->Announcing();
    state.offscreen = false;
    return state;
}
