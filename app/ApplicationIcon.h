#pragma once

#include <QIcon>
#include <QImage>

// MAINICON, 32 pixels square.
QImage MainIcon();

// `image` with each pixel made a block of `factor` × `factor`: the larger sizes of the icon,
// sharp at any scale, where a window manager scaling the 32-pixel one would blur it.
QImage Enlarged(const QImage& image, int factor);

// The icon a window carries as it first shows: MAINICON alone, which is what title bars and
// task bars take at the usual scale.
QIcon FirstWindowIcon();

// The whole icon: MAINICON and its enlargements to 64, 128 and 256 pixels.
QIcon ApplicationIcon();
