#pragma once

// Turns off the toolkit's notices that tell a user nothing they can act on, such as the
// desktop theme's word that no session bus is there (a desktop without one is not an error
// here). Called before the toolkit starts; QT_LOGGING_RULES still turns them back on.
void QuietenToolkitNotices();
