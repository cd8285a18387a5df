/*
 * Checks that Status maps system codes to Ok, IsMissing, Code and Text, and that Result holds
 * either a value or a failure. Code 0 counts as success, ENOENT and ENOTDIR count as missing, and
 * EACCES does not. A failure built from text alone reports the code kTextOnly.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/platform/status.h"

namespace {

namespace pf = platform;

TEST(PlatformStatus, CarriesTheSystemsCodeAndText) {
  struct Case {
    const char* what;
    pf::Status status;
    bool ok;
    bool missing;
    int code;
    std::string text;
  };
  const Case cases[] = {
      {"success", pf::Status(), true, false, 0, ""},
      {"code 0", pf::Status::FromCode(0), true, false, 0, ""},
      {"no such name", pf::Status::FromCode(ENOENT), false, true, ENOENT,
       "No such file or directory"},
      {"a file on the way", pf::Status::FromCode(ENOTDIR), false, true, ENOTDIR, "Not a directory"},
      {"refused", pf::Status::FromCode(EACCES), false, false, EACCES, "Permission denied"},
      {"text only", pf::Status::Failure("loader says no"), false, false, pf::Status::kTextOnly,
       "loader says no"},
      {"code with own text", pf::Status::Failure(EISDIR, "\"x\": Is a directory"), false, false,
       EISDIR, "\"x\": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.status.Ok(), c.ok);
    EXPECT_EQ(c.status.IsMissing(), c.missing);
    EXPECT_EQ(c.status.Code(), c.code);
    EXPECT_EQ(c.status.Text(), c.text);
  }
}

TEST(PlatformStatus, AResultIsItsValueOrItsFailure) {
  // A Result built from a value is Ok and returns that value; one built from a failing Status
  // gives back that Status through Error().
  const pf::Result<std::string> value(std::string("bytes"));
  EXPECT_TRUE(value.Ok());
  EXPECT_EQ(value.Value(), "bytes");

  const pf::Result<std::string> failure(pf::Status::FromCode(EIO));
  EXPECT_FALSE(failure.Ok());
  EXPECT_EQ(failure.Error().Code(), EIO);

  // A success without a value would pass an empty value off as read.
  const pf::Result<std::string> slip{pf::Status()};
  EXPECT_FALSE(slip.Ok());
}

}  // namespace
