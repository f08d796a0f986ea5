#include "ui/ResultAnnouncement.h"

#include "ui/AccessibleEdit.h"

#include <QEvent>
#include <QLineEdit>

ResultAnnouncement::ResultAnnouncement(QLineEdit* result, QWidget* parent) : QWidget(parent), result_(result)
{
    setObjectName(QStringLiteral("ResultAnnouncement"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    result_->installEventFilter(this);
}

bool ResultAnnouncement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != result_ || event->spontaneous())
        return false;
    if (event->type() == QEvent::Hide) {
        resultHidden_ = true;
        hide();
    } else if (event->type() == QEvent::Show && resultHidden_) {
        // The field's show event comes before its accessible announcement: renewed here, the
        // field is announced under its new identity.
        resultHidden_ = false;
        RenewAccessibleObject(result_);
        setAccessibleName(result_->accessibleName() + QStringLiteral(" = ") + result_->text());
        show();
    }
    return false;
}
