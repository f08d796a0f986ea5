// Resident memory over a long use: at the start, after 1,000 and after 10,000 count commands
// through the real window and error report (the same mix as the soak test).
#include "app/Application.h"
#include "support/SoakDriver.h"
#include "ui/Cel_Farh.h"

#include <cstdio>
#include <cstdlib>

int main(int, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argv[0]);
    application.CreateForm(Form1);
    Form1->show();
    SoakDriver driver;
    std::printf("%-10s %10s\n", "commands", "rss_kib");
    std::printf("%-10d %10ld\n", 0, SoakDriver::ResidentKiB());
    int done = 0;
    for (const int until : {1000, 10000}) {
        if (!driver.Run(until - done)) {
            std::printf("difference: %s\n", qPrintable(driver.Failure()));
            return 1;
        }
        done = until;
        std::printf("%-10d %10ld\n", done, SoakDriver::ResidentKiB());
    }
    return 0;
}
