#include "app/FailureReport.h"
#include "runtime/Exceptions.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FailureReport, NamesClassModuleAddressAndMessage)
{
    const QRegularExpression shape(QStringLiteral("^Exception EConvertError in module Zizovuzazar\\.bin at [0-9A-F]{8}\\.\n"));
    EXPECT_TRUE(shape.match(FailureReportText(EConvertError(u"boom"), QStringLiteral("/x/Zizovuzazar.bin"))).hasMatch());
    struct Case {
        std::u16string message;
        const char* ending;
    };
    for (const Case& c : {Case{u"boom", "\nboom."}, Case{u"done.", "\ndone."}, Case{u"", "\n"}}) {
        const QString text = FailureReportText(EConvertError(c.message), QStringLiteral("/x/p"));
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.ending))) << text.toStdString();
    }
}

}  // namespace
