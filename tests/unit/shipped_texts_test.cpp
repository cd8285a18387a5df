// The language files the host ships: complete in both languages, and every
// text uses exactly the arguments the code passes with it.
#include <gtest/gtest.h>

#include <set>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/messages/message_container.h"
#include "shared/text_codes.h"
#include "support/temp_dir.h"

namespace {

struct ArgumentCount {
  TMessageID id;
  int count;
};
// There must be one row per message identifier up to MI_CORE_MIDs_END, as the static_assert below
// enforces.
constexpr ArgumentCount kArgumentCounts[] = {
#include "unit/message_arguments.inc"
};
static_assert(std::size(kArgumentCounts) == MI_CORE_MIDs_END);

// The placeholders %0..%9 a text uses.
std::set<int> Placeholders(const std::u16string& text) {
  std::set<int> found;
  // Stopping at i + 1 < size means a final lone % is ignored. Only one digit is read, so "%0 of
  // %1" gives {0, 1} and "%12" counts as 1.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == u'%' && text[i + 1] >= u'0' && text[i + 1] <= u'9') {
      found.insert(text[i + 1] - u'0');
    }
  }
  return found;
}

TMessageContainer LoadShipped(const std::string& language) {
  return TMessageContainer(language, {ZOK_SHIPPED_BASE_PATH, "", true});
}

class ShippedTexts : public testing::TestWithParam<const char*> {};

TEST_P(ShippedTexts, CompleteStrictAndMatchingTheCode) {
  const TMessageContainer texts = LoadShipped(GetParam());  // strict: throws on any gap
  for (const ArgumentCount& row : kArgumentCounts) {
    std::set<int> expected;
    // A message with count 2 must use exactly %0 and %1; skipping %1 or adding %2 fails for that
    // identifier.
    for (int i = 0; i < row.count; ++i) expected.insert(i);
    EXPECT_EQ(Placeholders(texts.Text(row.id)), expected) << MessageIdName(row.id);
  }
  // MI_CORE_MIDs_END is one past the last identifier, and the test expects it to yield empty text.
  EXPECT_TRUE(texts.Text(MI_CORE_MIDs_END).empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTexts, testing::Values("english", "russian"));

TEST(ShippedTextsTable, RowsAreInIdentifierOrder) {
  // Row i must carry identifier i, so the table can be looked up by identifier.
  for (int i = 0; i < MI_CORE_MIDs_END; ++i) EXPECT_EQ(kArgumentCounts[i].id, i);
}

// Error reports that read message texts.
class ShippedTextsReports : public testing::Test {
 protected:
  // The host globals are saved here and restored in TearDown, because the tests change the working
  // directory, the log state and g_messages.
  void SetUp() override {
    saved_ = Host();
    Host().working_directory = log_dir_.Path();
    Host().second_instance = false;
    ResetLogStateForTests();
    g_messages = &texts_;
  }
  void TearDown() override {
    g_messages = nullptr;
    ResetLogStateForTests();
    Host() = saved_;
  }

  TempDir log_dir_;
  TMessageContainer texts_ = LoadShipped("english");
  THostGlobals saved_;
};

TEST_F(ShippedTextsReports, DescribeExceptionNamesClassAndMessage) {
  const std::u16string text =
      DescribeException(std::make_exception_ptr(std::runtime_error("disk on fire")));
  EXPECT_NE(text.find(u"std::runtime_error"), std::u16string::npos);
  EXPECT_NE(text.find(u"disk on fire"), std::u16string::npos);
  // An EAbstractError is described by its message text alone, while a thrown int or a null pointer
  // gives empty text.
  EXPECT_EQ(DescribeException(std::make_exception_ptr(EAbstractError())),
            texts_.Text(MI_EABSTRACT_EXPLAIN));
  EXPECT_EQ(DescribeException(std::make_exception_ptr(42)), u"");
  EXPECT_EQ(DescribeException(nullptr), u"");

  // The system's and the standard library's texts are UTF-8; EDying
  // carries the engine's 8-bit text.
  const std::u16string system_text = DescribeException(
      std::make_exception_ptr(std::runtime_error("/srv/тест/LOG: Нет такого файла")));
  EXPECT_NE(system_text.find(u"/srv/тест/LOG: Нет такого файла"), std::u16string::npos)
      << WideToUtf8(system_text);
  const std::u16string engine_text =
      DescribeException(std::make_exception_ptr(EDying(WideToCp1251(u"Сбой инициализации"))));
  EXPECT_NE(engine_text.find(u"Сбой инициализации"), std::u16string::npos)
      << WideToUtf8(engine_text);
}

TEST_F(ShippedTextsReports, FatalErrorInAHandlerAddsTheCauseOnlyFirstTime) {
  try {
    try {
      throw std::runtime_error("disk on fire");
    } catch (...) {
      FatalError(MI_ERROR_EXCEPTION);
    }
  } catch (const EDying&) {
  }
  try {
    try {
      throw std::runtime_error("second cause");
    } catch (...) {
      FatalError(MI_ERROR_EXCEPTION);
    }
  } catch (const EDying&) {
  }
  const std::u16string report = JoinErrors();
  const std::u16string first = texts_.Text(MI_ERROR_EXCEPTION);
  // Newest first: the second error without its cause, then the first with it.
  EXPECT_EQ(report.substr(0, first.size() + 4), first + u"\n\r\n\r");
  EXPECT_NE(report.find(u"disk on fire"), std::u16string::npos);
  EXPECT_EQ(report.find(u"second cause"), std::u16string::npos);
}

TEST_F(ShippedTextsReports, EFakeIsNeverDescribed) {
  try {
    try {
      throw EFake();
    } catch (...) {
      FatalError(MI_ERROR_EXCEPTION);
    }
  } catch (const EDying&) {
  }
  // For EFake, the report must be the bare message text, with no separator and no cause.
  EXPECT_EQ(JoinErrors(), texts_.Text(MI_ERROR_EXCEPTION));
}

TEST_F(ShippedTextsReports, LastErrorTextNamesTheCodeInHex) {
  // 13 is EACCES on Linux, and 13 is D in hex; the code must show as eight hex digits next to the
  // system's text.
  SetLastError(13);
  const std::u16string text = LastErrorText();
  EXPECT_EQ(text.substr(0, 4), u"\n\r\n\r");
  EXPECT_NE(text.find(u"0000000D"), std::u16string::npos);
  EXPECT_NE(text.find(u"Permission denied"), std::u16string::npos);
  // Clearing the code keeps it from showing up in later reports.
  ClearLastError();
}

}  // namespace
