#pragma once

#include <QAccessibleWidget>
#include <QWidget>

class QLineEdit;

// Tells a screen reader each count as it appears, without moving the focus: a sighted user
// sees the result field appear, a blind one would hear nothing while the focus stays on the
// count button. Its only face is its accessible one (AccessibleAnnouncement below): a
// notification, holding the result field's name and its new text, that becomes showing each
// time the field shows again after it was hidden, and stops showing with the field. As a
// widget it never shows, so it takes no room, focus or click, and costs a count nothing to
// speak of where no screen reader listens.
// It also renews the field's own accessible object as the field shows again, so that the
// reader takes the field for visible.
class ResultAnnouncement : public QWidget {
    Q_OBJECT
public:
    ResultAnnouncement(QLineEdit* result, QWidget* parent);

    // Whether the notification is showing, and what it says: the result field's name and text.
    bool Announcing() const { return announcing_; }
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetAnnouncing(bool announcing);

    QLineEdit* result_;
    bool resultHidden_ = false;
    bool announcing_ = false;
};

// What a screen reader reads of the announcement: a notification whose name is what it says;
// it shows only while it announces, whatever its widget, which never shows, would say of
// itself.
class AccessibleAnnouncement : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncement(ResultAnnouncement* announcement);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

private:
    ResultAnnouncement* Announcement() const;
};
