#pragma once

#include <QWidget>

class QLineEdit;

// Tells a screen reader each count as it appears, without moving the focus: a sighted user
// sees the result field appear, a blind one would hear nothing while the focus stays on the
// count button. An object of no size that nothing draws, focuses or clicks, whose only face
// is its accessible one (see UseAccessibleInterfaces): a notification that shows, holding the result field's name and its
// new text, each time the field shows again after it was hidden; it hides with the field.
// It also renews the field's own accessible object as the field shows again (see
// RenewAccessibleObject), so that the reader takes the field for visible.
class ResultAnnouncement : public QWidget {
    Q_OBJECT
public:
    ResultAnnouncement(QLineEdit* result, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* result_;
    bool resultHidden_ = false;
};
