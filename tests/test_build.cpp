// The build itself: a 32-bit program that runs under WoW64 and carries its
// version resource.
#include <gtest/gtest.h>

#include <windows.h>

TEST(Build, IsA32BitProgram)
{
    EXPECT_EQ(sizeof(void*), 4u);
}
