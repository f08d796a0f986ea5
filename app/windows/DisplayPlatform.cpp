#include "app/DisplayPlatform.h"

// Windows has one display platform, the toolkit's own choice.
void ChooseDisplayPlatform() {}
