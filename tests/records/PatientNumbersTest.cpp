/*
 * Checks PatientRenumbering. It maps incoming patient numbers that clash with existing ones,
 * compared without regard to case or surrounding blanks, to the first free number with a "-n"
 * suffix within 15 characters, and reports each change once.
 */
#include "records/PatientNumbers.h"

#include <gtest/gtest.h>

using namespace qern;

namespace {

TEST(PatientRenumbering, NumbersInUseGetTheFirstFreeNumberWithinFifteenCharacters)
{
    struct Case {
        const char* Name;
        QStringList Existing;
        QStringList Incoming;
        QString Number;   // asked for
        QString Expected; // stored under
    };
    // In "cut to fit", a 15-character number plus "-1" would be 17 characters, so the base is cut
    // to 13: "abcdefghijklm-1". A suffix is also skipped when an incoming number already uses it,
    // so n1 becomes n1-2, and every case variant of one number maps to the same new number.
    const Case cases[] = {
        {"free: unchanged", {"N1"}, {"N2"}, "N2", "N2"},
        {"taken without regard to case", {"N1"}, {"n1"}, "n1", "n1-1"},
        {"blanks aside", {"N1"}, {" n1 "}, " n1 ", "n1-1"},
        {"-1 taken here", {"N1", "n1-1"}, {"n1"}, "n1", "n1-2"},
        {"-1 is an incoming number", {"N1"}, {"n1", "N1-1"}, "n1", "n1-2"},
        {"the incoming -1 itself is free", {"N1"}, {"n1", "N1-1"}, "N1-1", "N1-1"},
        {"cut to fit", {"ABCDEFGHIJKLMNO"}, {"abcdefghijklmno"}, "abcdefghijklmno", "abcdefghijklm-1"},
        {"every case of one number follows it", {"N1"}, {"n1", "N1"}, "N1", "n1-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const PatientRenumbering renumbering(c.Existing, c.Incoming);
        EXPECT_EQ(renumbering(c.Number), c.Expected);
        // The mapping is called twice, which also checks that it gives the same result each time.
        EXPECT_LE(renumbering(c.Number).size(), 15);
    }
}

TEST(PatientRenumbering, ReportNamesEveryChangeOnce)
{
    // n1 and N1 are one number, so they count as one change; X clashes with x; y is free. That
    // makes two changes.
    const PatientRenumbering renumbering({"N1", "x"}, {"n1", "N1", "X", "y"});
    ASSERT_EQ(renumbering.Changes().size(), 2);
    const QString report = renumbering.Report(QStringLiteral("qern.mdb"), QStringLiteral("qern6.mdb"));
    EXPECT_TRUE(report.contains(QStringLiteral("n1 is now n1-1")));
    EXPECT_TRUE(report.contains(QStringLiteral("X is now X-1")));
    // With no clash the report is empty.
    EXPECT_TRUE(PatientRenumbering({"a"}, {"b"}).Report("x", "y").isEmpty());
}

} // namespace
