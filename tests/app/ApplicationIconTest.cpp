#include "app/ApplicationIcon.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QList>
#include <QSize>
#include <QString>

#include <string>

namespace {

// Where two images differ, or "same".
std::string Difference(const QImage& made, const QImage& wanted)
{
    if (made.size() != wanted.size())
        return "size " + std::to_string(made.width()) + "x" + std::to_string(made.height());
    const QImage a = made.convertToFormat(QImage::Format_ARGB32);
    const QImage b = wanted.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       QString::number(a.pixel(x, y), 16).toStdString() + ", not " +
                       QString::number(b.pixel(x, y), 16).toStdString();
    return "same";
}

QImage PackageIcon(int size)
{
    return QImage(QStringLiteral(PACKAGE_ICONS "/io.zizovuzazar.zizovuzazar-%1.png").arg(size));
}

// The window's icon at every size is the installed package's icon of that size, pixel for
// pixel: the program makes its larger sizes from MAINICON rather than decode the files.
TEST(ApplicationIcon, IsThePackagesIconAtEverySize)
{
    EXPECT_EQ(Difference(MainIcon(), PackageIcon(32)), "same") << "32 pixels";
    for (const int factor : {2, 4, 8}) {
        const QImage file = PackageIcon(32 * factor);
        ASSERT_FALSE(file.isNull()) << 32 * factor << " pixels";
        EXPECT_EQ(Difference(Enlarged(MainIcon(), factor), file), "same") << 32 * factor << " pixels";
    }
}

// Transparent and translucent pixels stay so, each a whole block.
TEST(ApplicationIcon, EnlargesEveryPixelToABlockWithItsAlpha)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {0xFF00FFFF, 0x00000000, 0x80FF0000, 0xFF000080};
    for (int i = 0; i < 4; ++i)
        image.setPixel(i % 2, i / 2, pixels[i]);
    const QImage large = Enlarged(image, 3);
    ASSERT_EQ(large.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(large.pixel(x, y), pixels[x / 3 + y / 3 * 2]) << x << "," << y;
}

TEST(ApplicationIcon, FirstShowsMainIconAloneThenEverySize)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    EXPECT_EQ(FirstWindowIcon().availableSizes(), QList<QSize>({QSize(32, 32)}));
    EXPECT_EQ(ApplicationIcon().availableSizes(),
              QList<QSize>({QSize(32, 32), QSize(64, 64), QSize(128, 128), QSize(256, 256)}));
    EXPECT_EQ(Difference(FirstWindowIcon().pixmap(32).toImage(), MainIcon()), "same");

    // At any size and scale, as Qt's own engine gives it from the pixels of the package's
    // icons, which a window manager, a dialog or a title bar of the toolkit's own may ask for.
    // (Read as pixmaps, as the program holds its own: from 6.8 on, the engine chooses among
    // files it has not read yet by their names' sizes alone, and gives other sizes and scales.)
    QIcon files;
    for (const int size : {32, 64, 128, 256})
        files.addPixmap(QPixmap(QStringLiteral(PACKAGE_ICONS "/io.zizovuzazar.zizovuzazar-%1.png").arg(size)));
    const QIcon icon = ApplicationIcon();
    for (const int size : {16, 24, 32, 48, 64, 100, 128, 256, 512}) {
        for (const qreal scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(std::to_string(size) + " pixels at scale " + std::to_string(scale));
            const QPixmap made = icon.pixmap(QSize(size, size), scale);
            const QPixmap wanted = files.pixmap(QSize(size, size), scale);
            EXPECT_EQ(Difference(made.toImage(), wanted.toImage()), "same");
            EXPECT_EQ(made.devicePixelRatio(), wanted.devicePixelRatio());
            EXPECT_EQ(icon.actualSize(QSize(size, size)), files.actualSize(QSize(size, size)));
        }
    }
}

}  // namespace
