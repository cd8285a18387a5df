/*
 * Checks how TMessageContainer loads per-language texts from UTF-16 files. The fixture writes
 * files with chosen modification times into "zok/text/" under a temporary base path, builds a
 * container for a language with an optional substitute and strict flag, and compares the texts,
 * keys or exact failure report. Cases cover the line rules of an entry, which file wins, missing
 * and invalid keys, the substitute, unusable folders and encodings, the global lookups through
 * g_messages, start-up from the configuration, and fatal errors once the container is ready. Tests
 * that set g_messages, g_config or Host() fields rely on TearDown to undo them.
 */
#include "host/messages/message_container.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/config/config_manager.h"
#include "host/messages/utf16_text_file.h"
#include "shared/text_codes.h"
#include "support/temp_dir.h"

namespace {

// Two fixed modification times 100 seconds apart; a file stamped kNew is read over a complete one
// stamped kOld, so its entries replace the older texts.
constexpr int64_t kOld = 1000000000;  // seconds since the epoch
constexpr int64_t kNew = kOld + 100;

// Keys, language names and expected texts all go through this one conversion, so the expected
// strings are built the same way as the file contents.
std::u16string Wide(const std::string& text) {
  return Cp1251ToWide(text);
}

// The text the generated files give an identifier in a language.
std::u16string TextOf(const std::string& language, TMessageID id) {
  // Gives each identifier a distinct text in each language, e.g. "ENGLISH LOG_SUCCESS", so a text
  // taken from the wrong entry or language shows up as a mismatch.
  return Wide(language + " " + MessageKey(id));
}

// An entry with a block per language for every identifier 0 to 92 but the
// skipped ones; lines end with CR LF like an editor writes them.
std::u16string AllEntries(const std::vector<std::string>& languages,
                          const std::set<TMessageID>& skipped = {}) {
  std::u16string text;
  for (int32_t i = 0; i < MI_CORE_MIDs_END; ++i) {
    const auto id = static_cast<TMessageID>(i);
    if (skipped.count(id) != 0) continue;
    // For one language this emits, per identifier, "#LOG_SUCCESS\r\n~ENGLISH\r\nENGLISH
    // LOG_SUCCESS\r\n": the key line, then a language line and one text line for each language.
    text += u"#" + Wide(MessageKey(id)) + u"\r\n";
    for (const std::string& language : languages) {
      text += u"~" + Wide(language) + u"\r\n" + TextOf(language, id) + u"\r\n";
    }
  }
  return text;
}

// Each test gets a fresh temporary base with an empty text folder; files written earlier in the
// same test stay there for its later cases unless they are overwritten.
class MessageContainer : public testing::Test {
 protected:
  void SetUp() override {
    base_ = temp_.Path();
    // The container looks for its files in "zok/text/" under the base path, as the refused-folder
    // report in FolderWithoutTextFilesIsRefused shows.
    folder_ = base_ + "zok/text/";
    std::filesystem::create_directories(folder_);
    // Saved whole because some tests change base_path, container_ready and working_directory, and
    // TearDown puts it back.
    saved_host_ = Host();
  }
  void TearDown() override {
    // The containers and configuration these point to are owned by the test body and are already
    // destroyed here, so the globals must not keep them.
    g_messages = nullptr;
    g_config = nullptr;
    Host() = saved_host_;
    // Clears the collected log, which JoinErrors reads in FileFailuresAfterStartUpAreFatalErrors,
    // so no errors carry over into the next test.
    ResetLogStateForTests();
  }

  // UTF-16 little-endian with byte-order mark, modified at the given second.
  void WriteText(const std::string& name, std::u16string_view text, int64_t seconds) const {
    // Byte-order mark FF FE, then each code unit low byte first; e.g. u'A' (0x0041) becomes the
    // bytes 41 00.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    WriteBytes(name, bytes, seconds);
  }
  void WriteBytes(const std::string& name, const std::string& bytes, int64_t seconds) const {
    const std::string path = folder_ + name;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << bytes;
      ASSERT_TRUE(out.good());
    }
    // Access and modification time are both set to the same whole second, since the loader orders
    // files by their times.
    const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                               {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  std::unique_ptr<TMessageContainer> Load(const std::string& language,
                                          const std::string& substitute = "",
                                          bool strict = false) const {
    // The container reads the folder in its constructor, so a failed load surfaces here as an
    // exception.
    return std::make_unique<TMessageContainer>(language,
                                               TStringResourceSettings{base_, substitute, strict});
  }
  // The report of a load that must fail; empty when it did not.
  std::string FailureOf(const std::string& language, const std::string& substitute = "",
                        bool strict = false) const {
    // The container is dropped right away; only an EStringResources is turned into its report, and
    // any other exception still reaches the test.
    try {
      Load(language, substitute, strict);
    } catch (const EStringResources& e) {
      return e.what();
    }
    return {};
  }

  TempDir temp_;
  std::string base_;
  std::string folder_;
  THostGlobals saved_host_;
};

// Each failure report starts with this line, and its line breaks are "\n\r", in that order.
const std::string kCrashed = "String resource manager crashed.\n\r";

std::string MissingReport(const std::string& language, const std::string& keys) {
  // Keys are listed in the given order, each followed by two spaces, e.g. "ZOK_TITLE  LOG_SUCCESS
  // ".
  return "Missing string resources!\n\r, for language \"" + language + "\": \n\r" + keys;
}

// The file holds two languages; only the English blocks should be taken, and the lower-case
// request still reports the language as "ENGLISH".
TEST_F(MessageContainer, LoadsEveryTextOfTheLanguage) {
  WriteText("all.txt", AllEntries({"ENGLISH", "RUSSIAN"}), kOld);
  const auto texts = Load("english");
  EXPECT_EQ(texts->Language(), "ENGLISH");
  for (int32_t i = 0; i < MI_CORE_MIDs_END; ++i) {
    const auto id = static_cast<TMessageID>(i);
    EXPECT_EQ(texts->Text(id), TextOf("ENGLISH", id)) << MessageKey(id);
    EXPECT_EQ(texts->Key(id), MessageKey(id));
  }
  EXPECT_EQ(texts->Key(MI_LOG_Choosenpixelformat), "LOG_CHOOSENPIXELFORMAT");
  // MI_CORE_MIDs_END lies past the last identifier, so it has no text.
  EXPECT_EQ(texts->Text(MI_CORE_MIDs_END), u"");
}

// Each case is a newer file read over a complete older one; the cases look
// at the texts of MI_LOG_SUCCESS and MI_UNDEFINED.
TEST_F(MessageContainer, EntriesAreReadByTheFileRules) {
  // What the complete older file gives; a case expects these wherever its newer file sets nothing
  // usable for that key.
  const std::u16string base_success = TextOf("ENGLISH", MI_LOG_SUCCESS);
  const std::u16string base_undefined = TextOf("ENGLISH", MI_UNDEFINED);
  struct Case {
    const char* what;
    std::u16string file;
    std::u16string success;
    std::u16string undefined;
  };
  // Lines here end with a lone CR, and most files close with an "end" line because the last line
  // of a file never continues a text; joined lines are separated by "\n\r".
  const Case cases[] = {
      {"continuation lines joined, empty and ';' lines skipped",
       u"#LOG_SUCCESS\r~ENGLISH\rone\r\rtwo\r; note\r  three\rend\r", u"one\n\rtwo\n\rthree",
       base_undefined},
      {"the first text line is taken whatever it holds",
       u"#LOG_SUCCESS\r~ENGLISH\r;not a comment\rmore\rend", u";not a comment\n\rmore",
       base_undefined},
      {"a language line ends the text", u"#LOG_SUCCESS\r~ENGLISH\rone\r~RUSSIAN\rodin\rend", u"one",
       base_undefined},
      {"a key line ends the text and its entry is read",
       u"#LOG_SUCCESS\r~ENGLISH\rone\r#UNDEFINED\r~ENGLISH\rundefined\rend", u"one", u"undefined"},
      {"the last line never continues a text", u"#LOG_SUCCESS\r~ENGLISH\rone\rtwo\r", u"one",
       base_undefined},
      {"an empty last line lets the one before count", u"#LOG_SUCCESS\r~ENGLISH\rone\rtwo\r\r",
       u"one\n\rtwo", base_undefined},
      {"a text on the last line is kept", u"#LOG_SUCCESS\r~ENGLISH\ronly", u"only", base_undefined},
      {"keys and language lines in any case", u"#log_success\r~english\rlower\rend", u"lower",
       base_undefined},
      {"trailing spaces stay, leading ones go", u"#LOG_SUCCESS\r~ENGLISH\r   padded  \rend",
       u"padded  ", base_undefined},
      {"CR LF line ends", u"#LOG_SUCCESS\r\n~ENGLISH\r\none\r\ntwo\r\nend\r\n", u"one\n\rtwo",
       base_undefined},
      {"an entry without the language borrows a later entry's block",
       u"#LOG_SUCCESS\r~RUSSIAN\rru\r#UNDEFINED\r~ENGLISH\rborrowed\rend", u"borrowed",
       base_undefined},
      {"a language never found leaves the text", u"#LOG_SUCCESS\r~RUSSIAN\rru\r#UNDEFINED\r",
       base_success, base_undefined},
      {"a language line as the last line leaves the text", u"#LOG_SUCCESS\r~ENGLISH", base_success,
       base_undefined},
      {"a bare '#' names the end marker", u"#\r~ENGLISH\rignored\rend", base_success,
       base_undefined},
      {"lines outside entries are ignored",
       u"; comment\r~ENGLISH\rstray\r#LOG_SUCCESS\r~ENGLISH\rnew\rend", u"new", base_undefined},
  };
  for (const Case& c : cases) {
    // Both files are rewritten for every case so no text from an earlier case survives, and
    // base.txt stays the older one.
    WriteText("base.txt", AllEntries({"ENGLISH"}), kOld);
    WriteText("case.txt", c.file, kNew);
    std::unique_ptr<TMessageContainer> texts;
    // A load that throws is recorded against its case, and the loop goes on with the next case
    // instead of stopping the test.
    try {
      texts = Load("English");
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
      continue;
    }
    EXPECT_EQ(texts->Text(MI_LOG_SUCCESS), c.success) << c.what;
    EXPECT_EQ(texts->Text(MI_UNDEFINED), c.undefined) << c.what;
  }
}

TEST_F(MessageContainer, NewestFileWins) {
  struct Case {
    int64_t a_time;
    int64_t b_time;
    std::u16string winner;
  };
  const Case cases[] = {
      {kNew, kOld, u"from a"},
      {kOld, kNew, u"from b"},
      {kOld, kOld, u"from b"},  // equal times: the later name counts as newer
  };
  for (const Case& c : cases) {
    // Older than either rival so it never wins; it only supplies every other identifier so the
    // load is complete.
    WriteText("base.txt", AllEntries({"ENGLISH"}), kOld - 10);
    WriteText("a.txt", u"#LOG_SUCCESS\r~ENGLISH\rfrom a\r", c.a_time);
    WriteText("b.txt", u"#LOG_SUCCESS\r~ENGLISH\rfrom b\r", c.b_time);
    EXPECT_EQ(Load("ENGLISH")->Text(MI_LOG_SUCCESS), c.winner);
  }
}

TEST_F(MessageContainer, ReportsMissingAndInvalidIdentifiers) {
  struct Case {
    const char* what;
    std::set<TMessageID> skipped;
    std::u16string extra;
    std::string report;
  };
  // Joins the missing-keys report to the invalid-keys list when a load finds both.
  const std::string also =
      "\n\r, also found the invalid (or extra) string resources with ID(s): \n\r";
  // Invalid keys are reported upper-cased, each after two spaces, e.g. "#other" as "  OTHER"; in
  // the last case the key's leading blank is kept, giving three spaces before LOG_SUCCESS.
  const Case cases[] = {
      {"missing texts",
       {MI_ZOK_TITLE, MI_LOG_SUCCESS},
       u"",
       kCrashed + MissingReport("ENGLISH", "ZOK_TITLE  LOG_SUCCESS  ")},
      {"invalid keys",
       {},
       u"#NO_SUCH_KEY\r~ENGLISH\rx\r#other\rend",
       kCrashed + "found invalid message ID(s)!\n\r, for language \"ENGLISH\": \n\r" +
           "  NO_SUCH_KEY  OTHER"},
      {"both",
       {MI_FREQ_UNSTABLE_TIMER_ROLLBACK},
       u"#BOGUS\r",
       kCrashed + MissingReport("ENGLISH", "FREQ_UNSTABLE_TIMER_ROLLBACK  ") + also + "  BOGUS"},
      {"a key with blanks names nothing",
       {},
       u"# LOG_SUCCESS\r",
       kCrashed + "found invalid message ID(s)!\n\r, for language \"ENGLISH\": \n\r" +
           "   LOG_SUCCESS"},
  };
  for (const Case& c : cases) {
    WriteText("base.txt", AllEntries({"ENGLISH"}, c.skipped), kOld);
    // Written even when the extra text is empty, so it then holds only the byte-order mark.
    WriteText("extra.txt", c.extra, kNew);
    EXPECT_EQ(FailureOf("english"), c.report) << c.what;
  }
}

TEST_F(MessageContainer, SubstituteFillsGapsUnlessChecksAreStrict) {
  WriteText("english.txt", AllEntries({"ENGLISH"}, {MI_ZOK_TITLE}), kOld);
  WriteText("russian.txt", AllEntries({"RUSSIAN"}), kOld);
  const std::string missing = kCrashed + MissingReport("ENGLISH", "ZOK_TITLE  ");
  struct Case {
    bool strict;
    const char* substitute;
    std::string report;
  };
  // Without a substitute the gap is reported; with one it is filled unless checks are strict, and
  // then the same report comes as when there is none.
  const Case cases[] = {
      {false, "", missing},
      {false, "russian", ""},
      {true, "russian", missing},
      {true, "", missing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureOf("english", c.substitute, c.strict), c.report)
        << "strict " << c.strict << ", substitute \"" << c.substitute << "\"";
  }

  // The missing text comes from the substitute, the language's own texts are kept, and the
  // container still names the requested language.
  const auto texts = Load("english", "russian");
  EXPECT_EQ(texts->Text(MI_ZOK_TITLE), TextOf("RUSSIAN", MI_ZOK_TITLE));
  EXPECT_EQ(texts->Text(MI_LOG_SUCCESS), TextOf("ENGLISH", MI_LOG_SUCCESS));
  EXPECT_EQ(texts->Language(), "ENGLISH");
}

TEST_F(MessageContainer, IncompleteSubstituteIsReportedForTheLanguage) {
  WriteText("english.txt", AllEntries({"ENGLISH"}, {MI_ZOK_TITLE, MI_LOG_SUCCESS}), kOld);
  WriteText("russian.txt", AllEntries({"RUSSIAN"}, {MI_ZOK_TITLE}), kOld);
  // LOG_SUCCESS is filled from Russian, but ZOK_TITLE is missing in both, and the report names the
  // requested language, not the substitute.
  EXPECT_EQ(FailureOf("english", "russian"), kCrashed + MissingReport("ENGLISH", "ZOK_TITLE  "));
}

// The search for a language line runs over key lines, so which key lines
// are read depends on the language; only the last load's count.
TEST_F(MessageContainer, InvalidKeysCountOnlyInTheLastLoad) {
  struct Case {
    const char* what;
    std::u16string file;
    std::string report;
  };
  // Trace of the first case: the English load reads LOG_SUCCESS at once and then meets #BOGUS,
  // while the Russian load's search for "~RUSSIAN" runs past ~ENGLISH, en and #BOGUS, so it never
  // reads that key; the second file reverses this, and the report still names ENGLISH.
  const Case cases[] = {
      {"met by the first language, forgotten by the substitute",
       u"#LOG_SUCCESS\r~ENGLISH\ren\r#BOGUS\r~RUSSIAN\rru\rend", ""},
      {"met by the substitute, fatal", u"#LOG_SUCCESS\r~RUSSIAN\rru\r#BOGUS\r~ENGLISH\ren\rend",
       kCrashed + "found invalid message ID(s)!\n\r, for language \"ENGLISH\": \n\r  BOGUS"},
  };
  for (const Case& c : cases) {
    // ZOK_TITLE is left out of English so that every load also needs the Russian substitute.
    WriteText("english.txt", AllEntries({"ENGLISH"}, {MI_ZOK_TITLE}), kOld);
    WriteText("russian.txt", AllEntries({"RUSSIAN"}), kOld);
    WriteText("tricky.txt", c.file, kNew);
    EXPECT_EQ(FailureOf("english", "russian"), c.report) << c.what;
  }
}

TEST_F(MessageContainer, FolderWithoutTextFilesIsRefused) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string base;
  };
  // Copied for the lambdas below; the cases run in order, and files made by earlier cases are
  // still there for the later ones.
  const std::string folder = folder_;
  // A directory named "folder.txt" does not count as a text file, and a base whose folder does not
  // exist is refused the same way.
  const Case cases[] = {
      {"empty folder", [] {}, base_},
      {"only other files", [&] { WriteText("notes.ini", u"x", kOld); }, base_},
      {"a folder named like a text file",
       [&] { std::filesystem::create_directory(folder + "folder.txt"); }, base_},
      {"missing folder", [] {}, base_ + "elsewhere/"},
      {"path cleaned in the text", [] {}, base_ + "elsewhere/../nowhere/./"},
  };
  for (const Case& c : cases) {
    c.prepare();
    // The report shows the folder path lexically normalised, e.g. base_ +
    // "elsewhere/../nowhere/./" becomes base_ + "nowhere/zok/text/".
    const std::string shown =
        std::filesystem::path(c.base + "zok/text/").lexically_normal().string();
    try {
      // Only ETextFolderUnusable is caught, so a load that throws any other exception fails the
      // test.
      TMessageContainer("english", TStringResourceSettings{c.base, "", false});
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const ETextFolderUnusable& e) {
      EXPECT_EQ(std::string(e.what()), "We have no access rights to folder \"" + shown +
                                           "\" or it doesn't contain any *.txt files")
          << c.what;
    }
  }
}

TEST_F(MessageContainer, TextFileInAnotherEncodingIsRefused) {
  WriteText("all.txt", AllEntries({"ENGLISH"}), kOld);
  // Bytes without a byte-order mark in a file newer than all.txt; the error names the file by its
  // full path.
  WriteBytes("eight_bit.txt", "#LOG_SUCCESS\r\n~ENGLISH\r\ntext\r\n", kNew);
  try {
    Load("english");
    ADD_FAILURE() << "loaded";
  } catch (const EUtf16TextFile& e) {
    EXPECT_EQ(e.reason(), EUtf16TextFile::TReason::kNotUtf16);
    EXPECT_EQ(e.file_name(), folder_ + "eight_bit.txt");
  }
}

TEST_F(MessageContainer, GlobalLookupsFollowTheProcessContainer) {
  WriteText("all.txt", AllEntries({"ENGLISH", "RUSSIAN"}), kOld);
  // No container is set yet, so lookups give an empty text, the language does not count as
  // Russian, and the second literal is chosen.
  EXPECT_EQ(GetMessageText(MI_LOG_SUCCESS), u"");
  EXPECT_FALSE(IsRussianLanguage());
  EXPECT_EQ(ChooseLiteral(u"ru", u"en"), u"en");

  struct Case {
    const char* language;
    bool russian;
  };
  const Case cases[] = {
      {"russian", true}, {"RUSSIAN", true}, {"Russian", true}, {"english", false}};
  for (const Case& c : cases) {
    const auto texts = Load(c.language);
    g_messages = texts.get();
    EXPECT_EQ(IsRussianLanguage(), c.russian) << c.language;
    EXPECT_EQ(ChooseLiteral(u"ru", u"en"), c.russian ? u"ru" : u"en") << c.language;
    EXPECT_EQ(GetMessageText(MI_LOG_SUCCESS), texts->Text(MI_LOG_SUCCESS));
    // Reset before texts is destroyed at the end of the loop body, so the global never points at a
    // freed container.
    g_messages = nullptr;
  }

  const auto texts = Load("english");
  g_messages = texts.get();
  EXPECT_EQ(GetMessageText(MI_CORE_MIDs_END), u"");
  // Identifiers below zero or at kMessageIdCount also give an empty text.
  EXPECT_EQ(GetMessageText(static_cast<TMessageID>(-1)), u"");
  EXPECT_EQ(GetMessageText(static_cast<TMessageID>(kMessageIdCount)), u"");
  EXPECT_EQ(TextOrUndefined(u"given"), u"given");
  // An empty text is replaced by the language's MI_UNDEFINED text, and any other text is returned
  // as it is.
  EXPECT_EQ(TextOrUndefined(u""), TextOf("ENGLISH", MI_UNDEFINED));
}

// Start-up reads the two settings from the language's configuration
// section and the folder from the host's base path; a failed load ends the
// process with the report.
TEST_F(MessageContainer, StartUpReadsItsSettingsFromTheConfiguration) {
  WriteText("english.txt", AllEntries({"ENGLISH"}, {MI_ZOK_TITLE}), kOld);
  WriteText("russian.txt", AllEntries({"RUSSIAN"}), kOld);
  // The one-argument constructor takes its base path from Host() and its settings from g_config.
  Host().base_path = base_;
  const auto configured = [&](const std::string& strict) {
    const std::string ini = base_ + "zokhost.ini";
    // The temporary stream is flushed and closed at the end of this statement, before
    // TConfigManager reads the file.
    std::ofstream(ini)
        << "[main]\r\nlanguage=english\r\n[English]\r\nSubstituteLanguage=russian\r\n"
        << "StrictMessageChecks=" << strict << "\r\n";
    return std::make_unique<TConfigManager>(ini);
  };

  const auto lenient = configured("0");
  g_config = lenient.get();
  const TMessageContainer texts("english");
  // With lenient checks the substitute fills the ZOK_TITLE left out of english.txt.
  EXPECT_EQ(texts.Text(MI_ZOK_TITLE), TextOf("RUSSIAN", MI_ZOK_TITLE));

  const auto strict = configured("1");
  g_config = strict.get();
  // The statement runs in a child process, so the setenv call and the exit do not reach the test
  // process; exit code 1 and the report on stderr are expected.
  EXPECT_EXIT(
      {
        setenv("ZOK_NO_DIALOGS", "1", 1);
        TMessageContainer("english");
      },
      testing::ExitedWithCode(1), "String resource manager crashed\\.");
}

TEST_F(MessageContainer, StartUpEndsTheProcessOnABadTextFile) {
  WriteText("all.txt", AllEntries({"ENGLISH"}), kOld);
  WriteBytes("eight_bit.txt", "#LOG_SUCCESS\r\n", kNew);
  Host().base_path = base_;
  // At start-up a file without a byte-order mark ends the process with a report that names the
  // file.
  EXPECT_EXIT(
      {
        setenv("ZOK_NO_DIALOGS", "1", 1);
        TMessageContainer("english");
      },
      testing::ExitedWithCode(1), "eight_bit\\.txt\"\ntext is not in the UNICODE");
}

// Once the texts exist, a bad file is a fatal error the caller can contain.
TEST_F(MessageContainer, FileFailuresAfterStartUpAreFatalErrors) {
  // The first entry of a file wins over a later one of the same key.
  WriteText("all.txt",
            std::u16string(u"#ERROR_FILE_NOT_FOUND\r~ENGLISH\rnot found: %0\r") +
                u"#ERROR_INVALID_UNICODE_TEXT\r~ENGLISH\rnot unicode: %0\r" +
                AllEntries({"ENGLISH"}),
            kOld);
  // The two error texts above carry %0, which the errors below fill with the path.
  const auto texts = Load("english");
  const std::string eight_bit = base_ + "eight_bit.txt";
  // Written outside the text folder and without a byte-order mark, so it is read only by the
  // direct calls below.
  std::ofstream(eight_bit) << "#LOG_SUCCESS\r\n";
  g_messages = texts.get();
  // Marks start-up as over, so a file failure becomes the fatal error below and not a process
  // exit.
  Host().container_ready = true;
  Host().working_directory = base_;  // the log goes there

  struct Case {
    std::string path;
    std::u16string error;
  };
  // A missing file gives the not-found text; both a file without a byte-order mark and a directory
  // give the not-unicode text.
  const Case cases[] = {
      {folder_ + "missing.txt", Wide("not found: " + folder_ + "missing.txt")},
      {eight_bit, Wide("not unicode: " + eight_bit)},
      {folder_, Wide("not unicode: " + folder_)},
  };
  for (const Case& c : cases) {
    // Cleared per case so JoinErrors holds only the error from this case's read.
    ResetLogStateForTests();
    EXPECT_THROW(ReadUtf16TextFile(c.path), EDying) << c.path;
    EXPECT_EQ(JoinErrors(), c.error) << c.path;
  }
}

}  // namespace
