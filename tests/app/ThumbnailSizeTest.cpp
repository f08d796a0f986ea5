#include "app/ThumbnailSize.h"

#include <gtest/gtest.h>

namespace {

// Fits within the bounds, keeps the aspect ratio to the nearest pixel, never enlarges.
TEST(ThumbnailSize, FitsWithinTheBoundsKeepingTheAspectRatio)
{
    struct Case {
        QSize picture, bounds, expected;
    };
    for (const Case c : {
             Case{{464, 280}, {200, 120}, {199, 120}},   // the main window in a usual thumbnail
             Case{{464, 280}, {464, 280}, {464, 280}},   // the largest size asked is its own
             Case{{464, 280}, {232, 1000}, {232, 140}},  // the width decides
             Case{{400, 200}, {200, 100}, {200, 100}},   // the same shape: exact
             Case{{100, 50}, {200, 120}, {100, 50}},     // smaller: as it is
             Case{{100, 50}, {100, 20}, {40, 20}},
             Case{{4, 3}, {2, 2}, {2, 2}},               // 1.5 rounds up
             Case{{5, 3}, {2, 2}, {2, 1}},               // 1.2 rounds down
             Case{{1, 1}, {1, 1}, {1, 1}},
             Case{{1, 1}, {200, 120}, {1, 1}},
             Case{{2, 2}, {1, 1}, {1, 1}},
             Case{{10000, 1}, {200, 120}, {200, 1}},     // very wide: at least one pixel high
             Case{{1, 10000}, {200, 120}, {1, 120}},     // very tall: at least one pixel wide
             Case{{65535, 65535}, {1, 1}, {1, 1}},
             Case{{32767, 100}, {65535, 50}, {16384, 50}},
             Case{{0, 280}, {200, 120}, {0, 0}},         // an empty picture
             Case{{464, 0}, {200, 120}, {0, 0}},
             Case{{464, 280}, {0, 120}, {0, 0}},         // empty bounds
             Case{{464, 280}, {200, 0}, {0, 0}},
             Case{{-5, 10}, {200, 120}, {0, 0}},
             Case{{464, 280}, {-1, -1}, {0, 0}},
         }) {
        const QSize size = ThumbnailSize(c.picture, c.bounds);
        EXPECT_EQ(size, c.expected) << c.picture.width() << "x" << c.picture.height() << " in " << c.bounds.width()
                                    << "x" << c.bounds.height() << " gave " << size.width() << "x" << size.height();
    }
}

}  // namespace
