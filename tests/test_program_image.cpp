// The program's image as the build makes it: large-address aware, so the
// engine's work on large configuration files has the 32-bit address space a
// 64-bit Windows offers (4 GB instead of 2).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/FsTestUtil.h"

namespace {

std::string ProgramImagePath()
{
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self, n);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + "Pantaro.exe";
}

TEST(ProgramImage, IsLargeAddressAware)
{
    const std::string bytes = fstest::ReadBytes(ProgramImagePath());
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER)) << ProgramImagePath();
    IMAGE_DOS_HEADER dos;
    memcpy(&dos, bytes.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    const size_t at = static_cast<size_t>(dos.e_lfanew);
    ASSERT_LE(at + sizeof(IMAGE_NT_HEADERS32), bytes.size());
    IMAGE_NT_HEADERS32 nt;
    memcpy(&nt, bytes.data() + at, sizeof nt);
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_NE(nt.FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0);
}

}  // namespace
