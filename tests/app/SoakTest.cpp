#include "app/Application.h"
#include "support/SoakDriver.h"
#include "ui/Cel_Farh.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Many count commands through the real window and error report, then a count as in a freshly
// started program. Under LeakSanitizer the shorter run shows that nothing leaks.
TEST(Soak, ThousandsOfCommandsChangeNothing)
{
    const char* configured = std::getenv("SOAK_COMMANDS");
    const int commands = configured != nullptr ? std::atoi(configured) : 10000;
    TApplication application("Zizovuzazar");
    application.CreateForm(Form1);
    Form1->show();
    SoakDriver driver;
    EXPECT_TRUE(driver.Run(commands)) << driver.Failure().toStdString();
    Form1->Edit1->setText(QStringLiteral("4"));
    Form1->Button1->click();
    EXPECT_EQ(Form1->Edit3->text().toStdString(), "10");
    EXPECT_FALSE(Form1->Edit3->isHidden());
}

}  // namespace
