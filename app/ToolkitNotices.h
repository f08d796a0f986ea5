#pragma once

#include <QtGlobal>

class QString;

// Turns off the toolkit's notices that tell a user nothing they can act on, such as the
// desktop theme's word that no session bus is there (a desktop without one is not an error
// here). Called before the toolkit starts; QT_LOGGING_RULES still turns them back on.
void QuietenToolkitNotices();

// Whether a message is one of those notices that has no logging category of its own to turn
// off: the toolkit's word that it switched to a UTF-8 locale, and its notices about itself
// (a desktop portal it could not register with, a bus of the program's own an assistive
// technology asked for, a scale it learnt of late).
bool IsQuietenedToolkitNotice(QtMsgType type, const QString& message);
