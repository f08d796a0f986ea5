#include "support/WindowDisplay.h"

// The window's tests draw under the toolkit's offscreen platform, which needs no display.
QString MissingWindowDisplay()
{
    return {};
}
