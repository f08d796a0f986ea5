#pragma once

#include <QString>

// The face the form's controls are drawn in: a sans-serif face with the metrics the layout was
// measured in, the same on every platform.
QString FormFontFamily();
