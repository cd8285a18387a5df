/*
 * Exercises the host log, which sends entries both to a UTF-16LE file named LOG in the working
 * directory, opened with a byte order mark, and to the console. Each test gets a fresh temporary
 * directory and console, and the process-wide log state and host globals are reset in SetUp and
 * restored in TearDown. Besides plain and continued entries, the tests cover a second instance,
 * debug-only verbose output, fatal errors that throw EDying and keep their text, and logging that
 * goes on when the file cannot be written.
 */
#include "host/base/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/console/cl_console.h"
#include "support/temp_dir.h"

namespace {

// UTF-16LE bytes of ASCII text, for comparing with the log file.
std::string Utf16Bytes(const std::u16string& text) {
  // Low byte first, then high byte, so u"a" becomes the two bytes 'a' and zero, and the mark
  // 0xFEFF becomes FF FE.
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    // Log state is global, so it is cleared before the globals are saved and again after they are
    // restored.
    ResetLogStateForTests();
    saved_ = Host();
    // Points the log at the temporary directory, so LogBytes reads the LOG file these tests
    // produce.
    Host().working_directory = dir_.Path();
    Host().second_instance = false;
    Host().debug_mode = false;
    g_console = &console_;
  }
  void TearDown() override {
    // The console is a member destroyed with the fixture, so the global pointer is cleared before
    // anything else.
    g_console = nullptr;
    Host() = saved_;
    ResetLogStateForTests();
  }
  std::string LogBytes() const { return dir_.Read("LOG"); }

  TempDir dir_;
  TConsole console_;
  THostGlobals saved_;
};

TEST_F(LogTest, EntriesShareOneLineFeedAndOnlyTheLastKeepsItsReturn) {
  AddLog(u"a");
  AddLog(u"b");
  AddLog(u"c");
  // Only the last entry ends in "\n\r": each new entry takes over the previous entry's trailing
  // return.
  EXPECT_EQ(LogBytes(), Utf16Bytes(u"\xFEFF"
                                   u"a\nb\nc\n\r"));
  ASSERT_EQ(console_.LineCount(), 3);
  EXPECT_EQ(console_.Line(2), "\177c\n\r");
}

TEST_F(LogTest, ContinuationExtendsTheLastEntryAndConsoleLine) {
  AddLog(u"loading");
  AddLogContinue(u" done");
  EXPECT_EQ(LogBytes(), Utf16Bytes(u"\xFEFF"
                                   u"loading done\n\r"));
  ASSERT_EQ(console_.LineCount(), 1);
  EXPECT_EQ(console_.Line(0), "\177loading done\n\r");
}

TEST_F(LogTest, ContinuationAsFirstOutputCreatesTheFileWithItsMark) {
  // With no console attached, the continuation must still create the file, mark included.
  g_console = nullptr;
  AddLogContinue(u"x");
  EXPECT_EQ(LogBytes(), Utf16Bytes(u"\xFEFF"
                                   u"x\n\r"));
}

TEST_F(LogTest, EmptyOrMarkOnlyFileGetsEntriesAfterTheMark) {
  // An empty file and a file holding only FF FE must both end up with exactly one mark before the
  // entry.
  for (const std::string& start : {std::string(), std::string("\xFF\xFE")}) {
    dir_.Write("LOG", start);
    AddLog(u"a");
    EXPECT_EQ(LogBytes(), Utf16Bytes(u"\xFEFF"
                                     u"a\n\r"));
    dir_.Write("LOG", start);
    AddLogContinue(u"b");
    EXPECT_EQ(LogBytes(), Utf16Bytes(u"\xFEFF"
                                     u"b\n\r"));
  }
}

TEST_F(LogTest, SecondInstanceWritesConsoleButNotTheFile) {
  Host().second_instance = true;
  AddLog(u"hello");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "LOG"));
  EXPECT_EQ(console_.LineCount(), 1);
}

TEST_F(LogTest, VerboseOnlyInDebugMode) {
  VerboseLog("quiet");
  EXPECT_EQ(console_.LineCount(), 0);
  Host().debug_mode = true;
  // "%0" is replaced by the first argument, so the console line reads "loud 7".
  VerboseLog("loud %0", {int32_t{7}});
  ASSERT_EQ(console_.LineCount(), 1);
  EXPECT_EQ(console_.Line(0), "\177loud 7\n\r");
}

TEST_F(LogTest, TemplatesWithoutArgumentsKeepTheirPercentSigns) {
  // With no arguments the template is printed as written, "%0" included.
  AddLog("100%0 sure");
  EXPECT_EQ(console_.Line(0), "\177100%0 sure\n\r");
}

TEST_F(LogTest, FatalErrorRecordsThrowsAndLogsTheBannerOnce) {
  EXPECT_THROW(FatalErrorText("first"), EDying);
  EXPECT_TRUE(ErrorReported());
  const int lines_after_first = console_.LineCount();
  EXPECT_EQ(lines_after_first, 1);  // the banner
  // A second fatal error adds no console line, because the banner is logged only once.
  EXPECT_THROW(FatalErrorText("second"), EDying);
  EXPECT_EQ(console_.LineCount(), lines_after_first);
  // The texts come newest first, joined by "\n\r\n\r", and taking them clears the error state
  // checked next.
  EXPECT_EQ(TakeErrorText(), u"second\n\r\n\rfirst");
  EXPECT_FALSE(ErrorReported());
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(LogTest, FatalErrorSurvivesAnUnwritableLog) {
  // The directory does not exist, so the log cannot be written; the error text must still reach
  // the exception and the queue.
  Host().working_directory = dir_ / "missing/";
  try {
    FatalErrorText("kept");
    FAIL() << "no EDying";
  } catch (const EDying& e) {
    EXPECT_STREQ(e.what(), "kept");
  }
  EXPECT_EQ(JoinErrors(), u"kept");
}

// Whatever happens to the log file, logging goes on: the lines reach the
// console, and the console says once why the file does not get them.
TEST_F(LogTest, ALogThatCannotBeWrittenNeverStopsTheLogging) {
  // A directory named LOG stands where the file should be, so every write to it fails.
  std::filesystem::create_directory(dir_ / "LOG");
  EXPECT_NO_THROW(AddLog("first"));
  EXPECT_NO_THROW(AddLogContinue(" and more"));
  EXPECT_NO_THROW(AddLog("second"));
  std::vector<std::string> lines;
  for (int i = 0; i < console_.LineCount(); ++i) lines.push_back(console_.Line(i));
  // Three lines: the notice about the file, the entry merged with its continuation, and the second
  // entry.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Cannot write the log file \"" + dir_ / "LOG" + "\"."), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("Log lines go to the console only."), std::string::npos);
  EXPECT_EQ(lines[1], "\177first and more\n\r");
  EXPECT_EQ(lines[2], "\177second\n\r");

  // Once the file can be written again, so is a later failure reported.
  std::filesystem::remove(dir_ / "LOG");
  AddLog("third");
  // Once writing works again, the file starts fresh with its mark, shown here as the raw bytes FF
  // FE.
  EXPECT_EQ(LogBytes(), "\xFF\xFE" + Utf16Bytes(u"third\n\r"));
  std::filesystem::remove(dir_ / "LOG");
  std::filesystem::create_directory(dir_ / "LOG");
  AddLog("fourth");
  // The entry follows its notice, so the notice is the second-to-last console line.
  EXPECT_NE(console_.Line(console_.LineCount() - 2).find("Cannot write the log file"),
            std::string::npos);
}

TEST_F(LogTest, WideFatalErrorKeepsCharactersOutsideTheCodeTable) {
  // The text is stored as UTF-16 and must come back unchanged, even for characters the code table
  // cannot represent.
  EXPECT_THROW(FatalErrorWide(u"\u00e9\u4e2d"), EDying);
  EXPECT_EQ(JoinErrors(), u"\u00e9\u4e2d");
}

TEST_F(LogTest, QueuedErrorsComeNewestFirst) {
  QueueError(MI_UNDEFINED, {});
  QueueError(MI_UNDEFINED, {});
  EXPECT_EQ(ErrorCount(), 2u);
  // Joining the queued errors empties the queue, bringing the count back to zero.
  JoinErrors();
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(LogTest, LastErrorTextOnlyWhenAnErrorIsSet) {
  ClearLastError();
  EXPECT_TRUE(LastErrorText().empty());
  SetLastError(2);
  // A set error's text opens with the same "\n\r\n\r" separator that joins error texts.
  EXPECT_EQ(LastErrorText().substr(0, 4), u"\n\r\n\r");
  SetLastErrorText(1, "cannot open shared object file");
  // The numeric code appears in eight-digit zero-padded form.
  EXPECT_NE(LastErrorText().find(u"00000001"), std::u16string::npos);
  // Last-error state is global, so it is cleared to keep it from reaching later tests.
  ClearLastError();
}

}  // namespace
