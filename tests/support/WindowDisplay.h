#pragma once

#include <QString>

// Why the tests' windows cannot be shown here, or an empty text where they can.
QString MissingWindowDisplay();
