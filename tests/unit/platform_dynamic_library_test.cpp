/*
 * Exercises the platform's dynamic library wrapper against a small test library: opening,
 * resolving symbols, closing, counting handles, marking a library's address range as module code,
 * and the error text given when a file is missing or is not a library. IsMapped asks whether the
 * library is loaded in the process, and each test ends with it unloaded so that the next test can
 * check it starts absent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "host/platform/dynamic_library.h"
#include "host/platform/module_code.h"

#ifndef ZOK_TEST_PLAINLIB_PATH
#error "tests/CMakeLists.txt must define ZOK_TEST_PLAINLIB_PATH"
#endif

namespace {

using platform::DynamicLibrary;

// Set by the build to the test library's full path.
const std::string kPlainLib = ZOK_TEST_PLAINLIB_PATH;

using AnswerFn = int (*)();

TEST(PlatformDynamicLibrary, OpensResolvesAndCloses) {
  ASSERT_FALSE(DynamicLibrary::IsMapped(kPlainLib)) << "loaded before the test";
  auto opened = DynamicLibrary::Open(kPlainLib);
  auto& lib = opened.Value();
  ASSERT_NE(lib, nullptr) << opened.Error().Text();
  EXPECT_EQ(lib->Path(), kPlainLib);

  // Resolve gives an untyped address; casting it to the function type lets the test call the
  // export, which returns 42.
  auto answer = reinterpret_cast<AnswerFn>(lib->Resolve("zok_plainlib_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(lib->Resolve("zok_plainlib_no_such_symbol"), nullptr);

  EXPECT_TRUE(DynamicLibrary::IsMapped(kPlainLib));
  // IsMapped must not keep the library alive by itself.
  EXPECT_TRUE(DynamicLibrary::IsMapped(kPlainLib));

  // After a successful close nothing resolves, and the library is no longer loaded.
  const platform::Status closed = lib->Close();
  EXPECT_TRUE(closed.Ok()) << closed.Text();
  EXPECT_FALSE(DynamicLibrary::IsMapped(kPlainLib));
  EXPECT_EQ(lib->Resolve("zok_plainlib_answer"), nullptr);
  EXPECT_TRUE(lib->Close().Ok()) << "closing twice is harmless";
}

// The fault handlers tell a module's code from the host's by these ranges.
TEST(PlatformDynamicLibrary, AMarkedLibraryIsModuleCodeAndTheHostIsNot) {
  auto opened = DynamicLibrary::Open(kPlainLib);
  auto& lib = opened.Value();
  ASSERT_NE(lib, nullptr) << opened.Error().Text();
  const void* answer = lib->Resolve("zok_plainlib_answer");
  ASSERT_NE(answer, nullptr);
  lib->MarkAsModuleCode();
  EXPECT_TRUE(platform::InModuleCode(answer));
  // The host's own functions lie outside every marked range.
  EXPECT_FALSE(platform::InModuleCode(reinterpret_cast<const void*>(&platform::InModuleCode)));
  EXPECT_FALSE(platform::InModuleCode(nullptr));

  // Where a module's thread stopped, as the log names it.
  const std::string file_name = kPlainLib.substr(kPlainLib.rfind('/') + 1);
  // The text is the file name, the offset into it in hex, and the symbol; an address in no loaded
  // object, such as 0x10, comes out as plain hex.
  EXPECT_THAT(platform::CodeAddressText(reinterpret_cast<uintptr_t>(answer)),
              testing::MatchesRegex(file_name + "\\+0x[0-9a-f]+ \\(zok_plainlib_answer\\)"));
  EXPECT_EQ(platform::CodeAddressText(0x10), "0x10");
}

TEST(PlatformDynamicLibrary, DestructorUnloads) {
  auto opened = DynamicLibrary::Open(kPlainLib);
  auto& lib = opened.Value();
  ASSERT_NE(lib, nullptr) << opened.Error().Text();
  EXPECT_TRUE(DynamicLibrary::IsMapped(kPlainLib));
  lib.reset();
  EXPECT_FALSE(DynamicLibrary::IsMapped(kPlainLib));
}

// The loader counts opens, so the mapping lasts until the last handle goes.
TEST(PlatformDynamicLibrary, TwoHandlesKeepTheLibraryUntilBothClose) {
  auto first_opened = DynamicLibrary::Open(kPlainLib);
  auto second_opened = DynamicLibrary::Open(kPlainLib);
  auto& first = first_opened.Value();
  auto& second = second_opened.Value();
  ASSERT_NE(first, nullptr) << first_opened.Error().Text();
  ASSERT_NE(second, nullptr) << second_opened.Error().Text();
  first.reset();
  EXPECT_TRUE(DynamicLibrary::IsMapped(kPlainLib));
  EXPECT_NE(second->Resolve("zok_plainlib_answer"), nullptr);
  second.reset();
  EXPECT_FALSE(DynamicLibrary::IsMapped(kPlainLib));
}

TEST(PlatformDynamicLibrary, MissingFileGivesNullAndLoaderText) {
  const std::string missing = "/nonexistent-zok-dir/libzok_missing.so";
  auto lib = DynamicLibrary::Open(missing);
  // A failed open yields a null value, a not-ok result and the loader's message naming the file.
  EXPECT_EQ(lib.Value(), nullptr);
  EXPECT_FALSE(lib.Ok());
  const std::string& error = lib.Error().Text();
  EXPECT_FALSE(error.empty());
  EXPECT_THAT(error, testing::HasSubstr("libzok_missing.so"));
  EXPECT_FALSE(DynamicLibrary::IsMapped(missing));
}

TEST(PlatformDynamicLibrary, NonLibraryFileGivesNullAndLoaderText) {
  // mkstemp replaces the X's with a unique name and opens the file; it holds plain text so the
  // loader rejects it, and it is removed at the end.
  char path[] = "/tmp/zok_platform_notalib_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char text[] = "this is not an ELF file\n";
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fd);

  auto lib = DynamicLibrary::Open(path);
  EXPECT_EQ(lib.Value(), nullptr);
  EXPECT_FALSE(lib.Ok());
  EXPECT_FALSE(lib.Error().Text().empty());
  EXPECT_FALSE(DynamicLibrary::IsMapped(path));
  unlink(path);
}

}  // namespace
