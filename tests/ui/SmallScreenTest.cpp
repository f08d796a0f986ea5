#include "support/WindowDisplay.h"
#include "ui/Cel_Farh.h"
#include "ui/FormOwner.h"

#include <QScreen>
#include <QTest>

namespace {

class Owner : public FormOwner {
public:
    void Terminate() override {}
    void HandleException(const std::exception_ptr&) override {}
};

}  // namespace

// Run on a 1024 x 768 screen at twice the scale (512 x 384 logical pixels), where the designed
// outer frame, 89,200 and 492 x 326, would run off at the right and at the bottom.
class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theWindowMovesInJustFarEnoughToShowWhole();
};

void SmallScreenTest::initTestCase()
{
    if (const QString missing = MissingWindowDisplay(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void SmallScreenTest::theWindowMovesInJustFarEnoughToShowWhole()
{
    Owner owner;
    TForm1 form(owner);
    const QRect available = form.screen()->availableGeometry();
    QCOMPARE(available, QRect(0, 0, 512, 384));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect outer = form.frameGeometry();
    QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("outer frame %1,%2 %3x%4 lies inside the screen")
                                                       .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
    QCOMPARE(outer, QRect(20, 58, 492, 326));
}

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
