#pragma once

#include <string_view>

// Whether the toolkit's version as it gives it ("6.8.2") comes before MAJOR.MINOR. One that
// cannot be read counts as before, which keeps the road long taken.
bool ToolkitBefore(std::string_view version, int major, int minor);
