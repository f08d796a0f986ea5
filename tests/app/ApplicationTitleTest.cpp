#include "app/ApplicationTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rule with each platform's separators, on either platform: Linux cuts at slashes alone,
// Windows at backslashes and slashes.
TEST(ApplicationTitle, FollowsTheTitleRule)
{
    struct Case {
        const char* path;
        const char16_t* separators;
        const char* title;
    };
    // In these rows the title starts after the last separator, ends before the next dot, keeps its
    // first character and has the rest in lower case: DEMO.EXE gives Demo. A leading dot or a
    // trailing separator leaves an empty title. Where only the slash separates, a backslash is an
    // ordinary character, so odd\NAME.bin gives odd\name.
    for (const Case c : {Case{"/opt/apps/DEMO.EXE", u"/", "Demo"}, Case{"/home/u/Test.Copy.exe", u"/", "Test"},
                         Case{"/x/alpha.exe", u"/", "alpha"}, Case{"/usr/bin/my.tool", u"/", "my"},
                         Case{"/usr/bin/Zizovuzazar", u"/", "Zizovuzazar"}, Case{"/a.b/ÉCOLE.bin", u"/", "École"},
                         Case{"/usr/bin/.hidden", u"/", ""}, Case{"plain", u"/", "plain"},
                         Case{"/opt/odd\\NAME.bin", u"/", "odd\\name"},
                         Case{"C:\\APPS\\DEMO.EXE", u"\\/", "Demo"}, Case{"D:\\Work\\Test.Copy.exe", u"\\/", "Test"},
                         Case{"C:\\x\\alpha.exe", u"\\/", "alpha"}, Case{"my.tool.exe", u"\\/", "my"},
                         Case{"C:\\Program Files\\Zizovuzazar\\Zizovuzazar.exe", u"\\/", "Zizovuzazar"},
                         Case{"C:/mixed\\dirs/LAST.EXE", u"\\/", "Last"}, Case{"C:\\dots.d\\X.Y.Z", u"\\/", "X"},
                         Case{"\\\\server\\share\\App.exe", u"\\/", "App"}, Case{"C:\\folder\\", u"\\/", ""}})
        EXPECT_EQ(TitleFromPath(QString::fromUtf8(c.path), c.separators).toStdString(), c.title) << c.path;
}

// The platform's own step before the rule leaves a path of ASCII as it is.
TEST(ApplicationTitle, KeepsAnAsciiPathAsItIs)
{
    const QString path = QStringLiteral("C:\\APPS\\~Odd Name_1 (x).EXE");
    EXPECT_EQ(ToTitleCharacterSet(path).toStdString(), path.toStdString());
}

}  // namespace
