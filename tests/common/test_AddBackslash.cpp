#include "common/AddBackslash.h"
#include <gtest/gtest.h>

struct AddBackslashCase {
    const char *path;
    const char *expected;
};

class AddBackslashTest : public ::testing::TestWithParam<AddBackslashCase> {};

TEST_P(AddBackslashTest, GivesOneTrailingBackslash)
{
    EXPECT_EQ(common::AddBackslash(QString::fromUtf8(GetParam().path)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, AddBackslashTest, ::testing::Values(
    AddBackslashCase{"", "\\"},
    AddBackslashCase{"C:\\BOOTCUR\\", "C:\\BOOTCUR\\"},
    AddBackslashCase{"  C:\\A B  ", "C:\\A B\\"},        // blanks around go, inner stay
    AddBackslashCase{" C:\\X\\ ", "C:\\X\\\\"},         // ends in a blank: trimmed, then one more
    AddBackslashCase{" C:\\X \\", " C:\\X \\"},         // ends in a backslash: unchanged, blanks included
    AddBackslashCase{"C:", "C:\\"}));
