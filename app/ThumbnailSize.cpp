#include "app/ThumbnailSize.h"

#include <algorithm>
#include <cstdint>

QSize ThumbnailSize(QSize picture, QSize bounds)
{
    if (picture.isEmpty() || bounds.isEmpty())
        return {0, 0};
    if (picture.width() <= bounds.width() && picture.height() <= bounds.height())
        return picture;
    // In integers, so that an exact ratio stays exact: the side that meets its bound first
    // takes it, the other is the picture's ratio of it, rounded to nearest.
    const std::int64_t width = picture.width(), height = picture.height();
    const std::int64_t maxWidth = bounds.width(), maxHeight = bounds.height();
    auto scaled = [](std::int64_t side, std::int64_t to, std::int64_t from) {
        return int(std::max<std::int64_t>(1, (2 * side * to + from) / (2 * from)));
    };
    if (width * maxHeight >= maxWidth * height)  // wider than the bounds' shape
        return {bounds.width(), scaled(height, maxWidth, width)};
    return {scaled(width, maxHeight, height), bounds.height()};
}
