// The basket word stream: chunking, the three primitives, both string
// encodings and what damaged data does.
#include "module/persistence/word_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "module/base/host_functions.h"
#include "module/persistence/host_basket_io.h"
#include "support/memory_basket_io.h"

namespace {

using Words = std::vector<uint32_t>;

// The messages EBasketData carries. kPastEnd16 is the same English text in UTF-16, as the host's
// fatal error receives it.
constexpr const char* kPastEnd = "Attempt to read beyond the buffer boundary.";
constexpr const char16_t* kPastEnd16 = u"Attempt to read beyond the buffer boundary.";
constexpr const char* kTooLong = "A stored string is longer than the data left.";

// Copies the literal's first four bytes into a word in the machine's byte order, leaving out its
// terminator. On a little-endian machine, "abcd" puts 'a' in the low byte.
uint32_t Le(const char (&four)[5]) {
  uint32_t word;
  std::memcpy(&word, four, 4);
  return word;
}

// Returns the EBasketData message, or "no failure" if the action returns. Exceptions of any other
// type pass through to the test.
template <class F>
std::string FailureOf(F&& action) {
  try {
    action();
  } catch (const EBasketData& e) {
    return e.what();
  }
  return "no failure";
}

class WordStreamTest : public testing::Test {
 protected:
  // Reading starts over the data the io holds.
  TWordStream& Reader() {
    // Both overloads restart the same stream_ over whatever io_ currently holds, so a test can
    // read the same data several times.
    stream_.BeginReading("basket");
    return stream_;
  }
  TWordStream& Reader(const Words& words) {
    io_.SetWords(words);
    return Reader();
  }

  // io_ must be declared before stream_: members are built in declaration order, and stream_ is
  // constructed over io_.
  TMemoryBasketIo io_;
  TWordStream stream_{io_};
};

// The number of words to write, and the byte size of each write the io must see.
struct ChunkingCase {
  int words;
  std::vector<int32_t> writes;
};

class WordStreamChunking : public WordStreamTest,
                           public testing::WithParamInterface<ChunkingCase> {};

TEST_P(WordStreamChunking, FullBuffersGoOutAsTheyFillAndTheRestAtFinish) {
  stream_.BeginWriting("session.zok", 7);
  for (int i = 0; i < GetParam().words; ++i) stream_.WriteWord(1000 + i);
  stream_.FinishWriting();
  stream_.Close();

  // A buffer holds 1024 words (4096 bytes). A full buffer goes out when it fills, and
  // FinishWriting sends the rest. With nothing written, it still sends one write of 0 bytes;
  // exactly 1024 words go out as a single 4096 write, with no empty write after it.
  EXPECT_EQ(io_.writes, GetParam().writes);
  EXPECT_EQ(io_.opened_name, "session.zok");
  EXPECT_EQ(io_.opened_kind, 7);
  // Close ends the file exactly once.
  EXPECT_EQ(io_.ends, 1);
  TWordStream& reader = Reader();
  for (int i = 0; i < GetParam().words; ++i) ASSERT_EQ(reader.ReadWord(), 1000u + i) << i;
  EXPECT_EQ(FailureOf([&] { reader.ReadWord(); }), kPastEnd);
}

// For example, 1025 words fill one 4096-byte buffer and leave one word, 4 bytes, for
// FinishWriting.
INSTANTIATE_TEST_SUITE_P(Sizes, WordStreamChunking,
                         testing::Values(ChunkingCase{0, {0}}, ChunkingCase{1, {4}},
                                         ChunkingCase{1023, {4092}}, ChunkingCase{1024, {4096}},
                                         ChunkingCase{1025, {4096, 4}},
                                         ChunkingCase{2048, {4096, 4096}}));

TEST_F(WordStreamTest, ReadingCrossesChunksOfAnySize) {
  const Words words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // read_chunk_bytes sets how much the io returns per read, so 4 bytes gives one word per chunk
  // and makes every skip and peek cross chunk boundaries.
  for (int32_t chunk_bytes : {4, 8, 12, 4096}) {
    io_.read_chunk_bytes = chunk_bytes;
    TWordStream& reader = Reader(words);
    EXPECT_EQ(reader.PeekWord(), 1u);
    EXPECT_EQ(reader.ReadWord(), 1u);
    reader.SkipWords(3);
    EXPECT_EQ(reader.PeekWord(), 5u);
    reader.SkipWords(0);
    EXPECT_EQ(reader.ReadWord(), 5u);
    reader.SkipWords(5);
    EXPECT_EQ(reader.ReadWord(), 11u) << chunk_bytes;
    EXPECT_EQ(FailureOf([&] { reader.PeekWord(); }), kPastEnd);
  }
}

TEST_F(WordStreamTest, WordsLeftFollowsTheReadingAcrossChunks) {
  const Words words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int32_t chunk_bytes : {4, 8, 12, 4096}) {
    io_.read_chunk_bytes = chunk_bytes;
    for (bool known : {true, false}) {
      io_.size_known = known;
      TWordStream& reader = Reader(words);
      // WordsLeft is -1 whenever the io cannot report its size. Otherwise it starts at 11 and
      // drops by one per word read, whatever the chunk size.
      EXPECT_EQ(reader.WordsLeft(), known ? 11 : -1);
      for (int64_t read = 1; read <= 11; ++read) {
        reader.ReadWord();
        ASSERT_EQ(reader.WordsLeft(), known ? 11 - read : -1) << chunk_bytes << " " << read;
      }
    }
  }
}

// A string read into one that holds text already replaces the text, from
// one chunk or from many.
TEST_F(WordStreamTest, ReadingIntoAStringReplacesItsText) {
  // Three strings: length 6 with two words of bytes, length 0 with no words, then length 1 with
  // one word.
  const Words words = {6, Le("abcd"), Le("ef\0\0"), 0, 1, Le("z\0\0\0")};
  for (int32_t chunk_bytes : {4, 4096}) {
    io_.read_chunk_bytes = chunk_bytes;
    TWordStream& reader = Reader(words);
    std::string text = "older and longer text";
    reader.ReadString(text);
    EXPECT_EQ(text, "abcdef") << chunk_bytes;
    reader.ReadString(text);
    EXPECT_EQ(text, "") << chunk_bytes;
    reader.ReadString(text);
    EXPECT_EQ(text, "z") << chunk_bytes;
  }
}

TEST_F(WordStreamTest, PeekLeavesTheWordForTheNextRead) {
  TWordStream& reader = Reader({41, 42});
  EXPECT_EQ(reader.PeekWord(), 41u);
  EXPECT_EQ(reader.PeekWord(), 41u);
  EXPECT_EQ(reader.ReadWord(), 41u);
  EXPECT_EQ(reader.ReadWord(), 42u);
}

// An empty basket opens without complaint; the first read or skip is what fails.
TEST_F(WordStreamTest, AnEmptyBasketOpensAndFailsAtTheFirstWord) {
  TWordStream& reader = Reader({});
  EXPECT_EQ(FailureOf([&] { reader.ReadWord(); }), kPastEnd);
  EXPECT_EQ(FailureOf([&] { Reader({}).SkipWords(1); }), kPastEnd);
}

struct EncodingCase {
  const char* label;
  std::string narrow;
  std::u16string wide;
  bool is_wide;
  Words words;
};

class WordStreamEncoding : public WordStreamTest,
                           public testing::WithParamInterface<EncodingCase> {};

// A narrow string is stored as a length word with its bytes padded with zeros to a whole word. A
// wide string gives its length in UTF-16 units, two units per word.
TEST_P(WordStreamEncoding, LengthWordThenZeroPaddedWords) {
  const EncodingCase& c = GetParam();
  stream_.BeginWriting("", 0);
  if (c.is_wide) {
    stream_.WriteWideString(c.wide);
  } else {
    stream_.WriteString(c.narrow);
  }
  // The marker word after the string shows that writing, reading and skipping each consume exactly
  // the string's padded words.
  stream_.WriteWord(0xEEEEEEEE);
  stream_.FinishWriting();

  Words expected = c.words;
  expected.push_back(0xEEEEEEEE);
  EXPECT_EQ(io_.Words(), expected);

  io_.read_chunk_bytes = 4;  // every word in a chunk of its own
  TWordStream& reader = Reader();
  if (c.is_wide) {
    EXPECT_EQ(reader.ReadWideString(), c.wide);
  } else {
    EXPECT_EQ(reader.ReadString(), c.narrow);
  }
  EXPECT_EQ(reader.ReadWord(), 0xEEEEEEEE);

  // Skipping must step over the same number of words that reading does.
  TWordStream& skipper = Reader();
  if (c.is_wide) {
    skipper.SkipWideString();
  } else {
    skipper.SkipString();
  }
  EXPECT_EQ(skipper.ReadWord(), 0xEEEEEEEE);
}

// Traced: "five" needs two data words after its length, the last padded with three zeros. In
// "wide_two" the first unit, 0x0416, fills the low half of the word and 0x044F the high half,
// giving 0x044F0416.
INSTANTIATE_TEST_SUITE_P(
    Strings, WordStreamEncoding,
    testing::Values(EncodingCase{"empty", "", u"", false, {0}},
                    EncodingCase{"four", "abcd", u"", false, {4, Le("abcd")}},
                    EncodingCase{"five", "abcde", u"", false, {5, Le("abcd"), Le("e\0\0\0")}},
                    EncodingCase{
                        "zero_bytes", std::string("a\0b", 3), u"", false, {3, Le("a\0b\0")}},
                    EncodingCase{"wide_empty", "", u"", true, {0}},
                    EncodingCase{"wide_three", "", u"xyz", true, {3, Le("x\0y\0"), Le("z\0\0\0")}},
                    EncodingCase{"wide_two", "", u"\u0416\u044F", true, {2, 0x044F0416}}),
    [](const testing::TestParamInfo<EncodingCase>& param_info) { return param_info.param.label; });

TEST_F(WordStreamTest, LongStringsSpanChunks) {
  // 10001 bytes take a length word plus 2501 words, and 5003 units take a length word plus 2502
  // words. The total is 5005 words, or 20020 bytes: four full 4096-byte writes and 3636 bytes left
  // over.
  const std::string narrow(10001, 'q');
  const std::u16string wide(5003, u'\u0431');
  stream_.BeginWriting("", 0);
  stream_.WriteString(narrow);
  stream_.WriteWideString(wide);
  stream_.FinishWriting();
  EXPECT_EQ(io_.writes, (std::vector<int32_t>{4096, 4096, 4096, 4096, 3636}));
  for (int32_t chunk_bytes : {8, 4096}) {
    io_.read_chunk_bytes = chunk_bytes;
    TWordStream& reader = Reader();
    EXPECT_EQ(reader.ReadString(), narrow);
    EXPECT_EQ(reader.ReadWideString(), wide);
  }
}

TEST_F(WordStreamTest, NegativeLengthsAreEmptyWithNothingAfter) {
  // Lengths of -1 and INT32_MIN read as empty strings and consume only their length word, so 77 is
  // the next word.
  const Words words = {static_cast<uint32_t>(-1), static_cast<uint32_t>(INT32_MIN), 77};
  TWordStream& reader = Reader(words);
  EXPECT_EQ(reader.ReadString(), "");
  EXPECT_EQ(reader.ReadWideString(), u"");
  EXPECT_EQ(reader.ReadWord(), 77u);
  TWordStream& skipper = Reader(words);
  skipper.SkipString();
  skipper.SkipWideString();
  EXPECT_EQ(skipper.ReadWord(), 77u);
}

struct CorruptLengthCase {
  const char* label;
  uint32_t length;
  bool wide;
  bool size_known;  // the host's stream does not know what is left
  const char* failure;
};

class WordStreamCorruptLength : public WordStreamTest,
                                public testing::WithParamInterface<CorruptLengthCase> {};

// A length past the data must fail without first asking for a block of
// that size: the largest lengths would otherwise allocate gigabytes.
TEST_P(WordStreamCorruptLength, FailsBeforeOrWhileReadingNeverPastTheData) {
  // After the length word there are 8 bytes of data. A narrow length of 9 is one byte over; a wide
  // length of 5 is 10 bytes, one unit over.
  const CorruptLengthCase& c = GetParam();
  io_.size_known = c.size_known;
  const Words words = {c.length, Le("abcd"), Le("efgh")};
  EXPECT_EQ(FailureOf([&] {
              if (c.wide) {
                Reader(words).ReadWideString();
              } else {
                Reader(words).ReadString();
              }
            }),
            c.failure);
  EXPECT_EQ(FailureOf([&] {
              if (c.wide) {
                Reader(words).SkipWideString();
              } else {
                Reader(words).SkipString();
              }
            }),
            c.failure);
}

// When the io knows its size, an overlong length fails up front with kTooLong. When it does not,
// reading runs off the end and fails with kPastEnd.
INSTANTIATE_TEST_SUITE_P(
    Lengths, WordStreamCorruptLength,
    testing::Values(CorruptLengthCase{"one_byte_over", 9, false, true, kTooLong},
                    CorruptLengthCase{"one_unit_over", 5, true, true, kTooLong},
                    CorruptLengthCase{"largest", INT32_MAX, false, true, kTooLong},
                    CorruptLengthCase{"largest_wide", INT32_MAX, true, true, kTooLong},
                    CorruptLengthCase{"unknown_rest", 9, false, false, kPastEnd},
                    CorruptLengthCase{"unknown_rest_largest_wide", INT32_MAX, true, false,
                                      kPastEnd}),
    [](const testing::TestParamInfo<CorruptLengthCase>& param_info) {
      return param_info.param.label;
    });

TEST_F(WordStreamTest, ALengthThatFitsExactlyIsRead) {
  EXPECT_EQ(Reader({8, Le("abcd"), Le("efgh")}).ReadString(), "abcdefgh");
  // Four wide units use the same 8 bytes, each pair of bytes forming one unit, low byte first: 'a'
  // and 'b' make 0x6261.
  EXPECT_EQ(Reader({4, Le("abcd"), Le("efgh")}).ReadWideString(), u"\u6261\u6463\u6665\u6867");
}

// The module's stream over the host's functions, with fakes in their place.
class WordStreamHostIo : public testing::Test {
 protected:
  // Records what the fake host functions received, so each test can check the arguments the stream
  // passed on.
  struct Calls {
    std::string begin_write_name;
    int32_t begin_write_kind = -1;
    std::string begin_read_name;
    int32_t end_flag = -1;
    const char* end_name = "unset";
    std::u16string fatal_text;
    bool russian = false;
  };
  // A function-local static, so the captureless lambdas bound in SetUp can reach it; SetUp resets
  // it before every test.
  static Calls& Seen() {
    static Calls calls;
    return calls;
  }
  // Thrown by the fake fatal-error function, so a test can catch that call with EXPECT_THROW.
  struct FakeDied {};

  void SetUp() override {
    Seen() = Calls();
    hf::ZokFileBeginWrite = [](const char* name, int32_t kind) {
      Seen().begin_write_name = name;
      Seen().begin_write_kind = kind;
    };
    // The stream writes into the buffer the host hands out, here 4096 bytes sized through *size.
    hf::ZokFileWriteBuffer = [](int32_t* size) -> void* {
      static uint32_t buffer[1024];
      *size = sizeof buffer;
      return buffer;
    };
    hf::ZokFileWrite = [](int32_t) {};
    hf::ZokFileBeginRead = [](const char* name, uint8_t* kind) {
      Seen().begin_read_name = name;
      *kind = 's';
    };
    // Every read returns no data, so the first ReadWord runs past the end.
    hf::ZokFileRead = [](int32_t* size) -> void* {
      *size = 0;
      return nullptr;
    };
    hf::ZokFileEnd = [](int32_t flag, const char* name) {
      Seen().end_flag = flag;
      Seen().end_name = name;
    };
    hf::FatalErrorText = [](const char16_t* text) {
      Seen().fatal_text = text;
      throw FakeDied();
    };
    hf::IsRussianLanguage = [] { return Seen().russian ? 1 : 0; };
  }
  void TearDown() override { hf::UnbindAll(); }
};

TEST_F(WordStreamHostIo, PassesNamesAndKindAndClosesWithoutName) {
  TWordStream& basket = ModuleBasket();
  basket.BeginWriting("a.zok", 3);
  basket.WriteWord(1);
  basket.FinishWriting();
  basket.Close();
  EXPECT_EQ(Seen().begin_write_name, "a.zok");
  EXPECT_EQ(Seen().begin_write_kind, 3);
  // Close ends the file with flag 0 and a null name.
  EXPECT_EQ(Seen().end_flag, 0);
  EXPECT_EQ(Seen().end_name, nullptr);
  basket.BeginReading("b.zok");
  EXPECT_EQ(Seen().begin_read_name, "b.zok");
  basket.Close();
}

TEST_F(WordStreamHostIo, ReadingPastTheEndIsTheHostsFatalErrorInTheUsersLanguage) {
  for (bool russian : {false, true}) {
    Seen().russian = russian;
    TWordStream& basket = ModuleBasket();
    basket.BeginReading("b.zok");
    EXPECT_THROW(basket.ReadWord(), FakeDied);
    // The stream hands the past-end message to the host's fatal error in the user's language: the
    // Russian text when IsRussianLanguage returns 1, otherwise the English kPastEnd16.
    EXPECT_EQ(Seen().fatal_text,
              std::u16string(russian ? u"Попытка чтения за концом буфера." : kPastEnd16));
    basket.Close();
  }
}

TEST_F(WordStreamHostIo, UnboundFunctionsFailInsteadOfCallingNull) {
  hf::UnbindAll();
  // With every host function unbound, BeginReading must throw EBasketData rather than call through
  // an empty function pointer.
  EXPECT_THROW(ModuleBasket().BeginReading("b.zok"), EBasketData);
}

}  // namespace
