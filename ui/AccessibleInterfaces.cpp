#include "ui/AccessibleInterfaces.h"

#include "ui/AccessibleEdit.h"
#include "ui/ResultAnnouncement.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TEdit"))
        return new AccessibleEdit(static_cast<QLineEdit*>(object));
    if (className == QLatin1String("ResultAnnouncement"))
        return new AccessibleAnnouncement(static_cast<ResultAnnouncement*>(object));
    return nullptr;
}

}  // namespace

void UseAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
