#include "app/ApplicationTitle.h"
#include "app/FailureReport.h"

#include <QString>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace {

// Windows paths: the last backslash or slash ends the folders, in the title and in the report.
TEST(ApplicationTitle, CutsAWindowsPathAtItsLastFolderSeparator)
{
    struct Case {
        const char* path;
        const char* title;
        const char* module;
    };
    for (const Case& c : {Case{"C:\\APPS\\DEMO.EXE", "Demo", "DEMO.EXE"},
                          Case{"D:\\Work\\Test.Copy.exe", "Test", "Test.Copy.exe"},
                          Case{"my.tool.exe", "my", "my.tool.exe"},
                          Case{"C:/x\\y/alpha.exe", "alpha", "alpha.exe"}}) {
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)).toStdString(), c.title) << c.path;
        EXPECT_EQ(ReportedModuleName(QString::fromUtf8(c.path)).toStdString(), c.module) << c.path;
    }
}

// The rule reads the path in the ANSI character set as if it were OEM text: each character of
// the ANSI set becomes the one its byte stands for in the OEM set, before the cut and the lower
// case. The rows are the system's pairs of code pages in which those bytes are letters.
TEST(ApplicationTitle, ReadsTheAnsiPathAsOemText)
{
    struct Case {
        UINT ansi;
        UINT oem;
        const char* path;
        const char* title;
    };
    // 8E, 99 and 8A: Z and S with caron and the trade mark in the Western ANSI set; A and O
    // with diaeresis and e with grave in both Western OEM sets.
    const char* const path = "C:\\Giochi\\\u017D\u2122\u0160.EXE";
    const Case cases[] = {{1252, 437, path, "\u00C4\u00F6\u00E8"}, {1252, 850, path, "\u00C4\u00F6\u00E8"}};
    const UINT ansi = GetACP(), oem = GetOEMCP();
    const auto row = std::find_if(std::begin(cases), std::end(cases),
                                  [&](const Case& c) { return c.ansi == ansi && c.oem == oem; });
    if (row == std::end(cases))
        GTEST_SKIP() << "no row for the system's ANSI code page " << ansi << " and OEM code page " << oem;
    EXPECT_EQ(ApplicationTitle(QString::fromUtf8(row->path)).toStdString(), row->title)
        << "ANSI " << ansi << ", OEM " << oem;
}

}  // namespace
