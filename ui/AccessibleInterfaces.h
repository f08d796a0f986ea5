#pragma once

// Gives every edit field of the program (class TEdit) the interface of AccessibleEdit, and the
// result's announcement (ResultAnnouncement) that of a notification; once per process.
void UseAccessibleInterfaces();
