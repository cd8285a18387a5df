// The MD2 loader and drawing: command lists, frame decoding and names, and
// every malformed file refused with an error instead of a read outside it.
#include "module/graphics/md2.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "module/base/host_functions.h"
#include "support/md2_bytes.h"
#include "support/recording_gl.h"

namespace {

using md2test::TModel;

// Three vertices, two frames: "stand" at the raw bytes, "run" scaled and moved.
TModel TwoFrameTriangle() {
  // Frame 1 ("run") decodes each byte as byte × scale + translate, so its vertex 2 with bytes 7,
  // 8, 9 becomes (7 × 2 + 10, 8 × 2 + 20, 9 × 2 + 30) = (24, 36, 48), and its normal index stays
  // 9.
  TModel model;
  model.vertex_count = 3;
  model.skins = {"skins/Base.pcx"};
  // The negative count means a fan of three vertices; each entry is s, t and a vertex index, and
  // the indices 0 to 2 stay below the vertex count of 3.
  model.commands = {{-3, {{0.0f, 0.25f, 0}, {1.0f, 0.0f, 1}, {0.5f, 1.0f, 2}}}};
  // Each frame's byte list holds four bytes per vertex (x, y, z, normal index), so twelve bytes
  // cover the three vertices.
  model.frames = {{"stand", {1, 1, 1}, {0, 0, 0}, {1, 2, 3, 7, 4, 5, 6, 8, 7, 8, 9, 9}},
                  {"run", {2, 2, 2}, {10, 20, 30}, {1, 2, 3, 7, 4, 5, 6, 8, 7, 8, 9, 9}}};
  return model;
}

// The name given here is the one error reports carry, which is why the log test looks for
// "test.md2".
TMD2 Load(const TModel& model) {
  const std::vector<uint8_t> bytes = md2test::Build(model);
  return TMD2("test.md2", bytes.data(), bytes.size());
}

// Joins the values of the calls in order, so two draws can be compared number by number; three
// Vertex calls of three floats give nine values.
std::vector<float> Flatten(const std::vector<gltest::TGlCall>& calls) {
  std::vector<float> values;
  for (const auto& call : calls)
    values.insert(values.end(), call.values.begin(), call.values.end());
  return values;
}

TEST(Md2Test, LoadsCountsNamesAndDecodedFrames) {
  const TMD2 model = Load(TwoFrameTriangle());
  EXPECT_EQ(model.FrameCount(), 2);
  EXPECT_EQ(model.SkinCount(), 1);
  EXPECT_EQ(model.VertexCount(), 3);
  // Skin and frame names come back upper-cased whatever case the file holds.
  EXPECT_EQ(model.skin_names, (std::vector<std::string>{"SKINS/BASE.PCX"}));
  EXPECT_EQ(model.frame_names, (std::vector<std::string>{"STAND", "RUN"}));
  const TMyVertex v = model.frames[1][2];
  EXPECT_FLOAT_EQ(v.x, 7 * 2 + 10.0f);
  EXPECT_FLOAT_EQ(v.y, 8 * 2 + 20.0f);
  EXPECT_FLOAT_EQ(v.z, 9 * 2 + 30.0f);
  EXPECT_EQ(v.normal_index, 9);
}

TEST(Md2Test, CommandCountSignGivesFanOrStripAndTIsFlippedInMemory) {
  struct TCase {
    int32_t count;
    TGlCommandKind kind;
    GLenum mode;
  };
  // Only the sign of the count picks the primitive; its size is the vertex count in both cases.
  for (const TCase& c : {TCase{-3, gcFan, GL_TRIANGLE_FAN}, TCase{3, gcStrip, GL_TRIANGLE_STRIP}}) {
    TModel source = TwoFrameTriangle();
    source.commands[0].count = c.count;
    const TMD2 model = Load(source);
    ASSERT_EQ(model.commands.size(), 1u);
    EXPECT_EQ(model.commands[0].kind, c.kind);
    ASSERT_EQ(model.commands[0].vertices.size(), 3u);
    // The file's t of 0.25 is held as 1 − 0.25 = 0.75.
    EXPECT_FLOAT_EQ(model.commands[0].vertices[0].t, 0.75f);

    // A fresh recorder for each case, so the calls of the previous case are not counted here.
    const gltest::TRecordingGl recorder;
    model.Draw(0);
    // Begin, then two calls for each of the three vertices, then End: 1 + 3 × 2 + 1 = 8.
    ASSERT_EQ(recorder.Calls().size(), 8u);
    EXPECT_EQ(recorder.Calls().front().values, std::vector<float>{float(c.mode)});
    EXPECT_EQ(recorder.Calls().back().name, "End");
    // The file's t comes back; the model's z axis is drawn as y.
    EXPECT_EQ(recorder.Calls()[1].values, (std::vector<float>{0.0f, 0.25f}));
    // Vertex 0 of frame 0 decodes to (1, 2, 3) with scale 1 and no translation, and goes out as
    // (2, 3, 1).
    EXPECT_EQ(recorder.Calls()[2].values, (std::vector<float>{2, 3, 1}));
  }
}

TEST(Md2Test, AFirstCountOfZeroGivesNoCommandsAndDrawsNothing) {
  TModel source = TwoFrameTriangle();
  // With no commands the builder writes only the list's closing 0, so the first count read is
  // zero.
  source.commands.clear();
  const TMD2 model = Load(source);
  EXPECT_TRUE(model.commands.empty());
  const gltest::TRecordingGl recorder;
  // Frame 1 exists, so nothing is drawn only because there are no commands, and no error is logged
  // for it.
  model.Draw(1);
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST(Md2Test, FindFrameIgnoresCaseAndAnswersZeroForAbsentNames) {
  const TMD2 model = Load(TwoFrameTriangle());
  EXPECT_EQ(model.FindFrame("run"), 1);
  EXPECT_EQ(model.FindFrame("RUN"), 1);
  EXPECT_EQ(model.FindFrame("stand"), 0);
  // An absent name answers 0, the same as the first frame, so the result alone cannot tell "stand"
  // from a name the model lacks.
  EXPECT_EQ(model.FindFrame("jump"), 0);
}

TEST(Md2Test, DrawBlendedClampsTheWeight) {
  const TMD2 model = Load(TwoFrameTriangle());
  // Keeps only the Vertex calls, so texture coordinates and Begin/End don't enter the comparison.
  auto positions = [&](auto draw) {
    const gltest::TRecordingGl recorder;
    draw();
    return Flatten(recorder.CallsOf("Vertex"));
  };
  const auto frame_a = positions([&] { model.Draw(0); });
  const auto frame_b = positions([&] { model.Draw(1); });
  struct TCase {
    float weight;
    // A reference suffices: frame_a and frame_b live until the end of the test.
    const std::vector<float>& expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Weights above 1 give frame b; weights below 0 and NaN give frame a.
  for (const TCase& c : {TCase{1.7f, frame_b}, TCase{1.0f, frame_b}, TCase{-2.0f, frame_a},
                         TCase{0.0f, frame_a}, TCase{nan, frame_a}}) {
    EXPECT_EQ(positions([&] { model.DrawBlended(0, 1, c.weight); }), c.expected) << c.weight;
  }
  // At 0.5 each coordinate is the midpoint: vertex 0 draws as (2, 3, 1) in frame a and (24, 36,
  // 12) in frame b, so (13, 19.5, 6.5).
  const auto half = positions([&] { model.DrawBlended(0, 1, 0.5f); });
  ASSERT_EQ(half.size(), frame_a.size());
  for (size_t i = 0; i < half.size(); ++i) {
    EXPECT_FLOAT_EQ(half[i], (frame_a[i] + frame_b[i]) / 2);
  }
}

TEST(Md2Test, FrameIndicesOutsideTheModelAreReportedAndDrawNothing) {
  const TMD2 model = Load(TwoFrameTriangle());
  // The hook must be a lambda without captures, so the lines go to a static that is emptied first.
  static std::vector<std::u16string> log;
  log.clear();
  const auto old_add_log = hf::AddLog;
  hf::AddLog = [](const char16_t* text) { log.emplace_back(text); };
  const gltest::TRecordingGl recorder;
  model.Draw(2);
  model.Draw(-1);
  model.DrawBlended(0, 5, 0.5f);
  model.DrawBlended(INT_MIN, 1, 0.5f);
  // Restored before any ASSERT can return early, so later tests keep the previous log function.
  hf::AddLog = old_add_log;
  EXPECT_TRUE(recorder.Calls().empty());
  // One line for each of the four calls: frame 2 of a two-frame model, −1, a second frame of 5,
  // and INT_MIN as the first frame.
  ASSERT_EQ(log.size(), 4u);
  for (const auto& line : log) {
    EXPECT_NE(line.find(u"ERROR_MD2_RENDERING_FAILURE"), std::u16string::npos);
    EXPECT_NE(line.find(u"test.md2"), std::u16string::npos);
  }
}

// Every way a file can lie about its layout is refused with EMd2Format.
TEST(Md2Test, MalformedFilesAreRefused) {
  using md2test::SetHeaderWord;
  struct TCase {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
  };
  // Each case damages one header word or the length of an otherwise valid file.
  const TCase cases[] = {
      {"wrong ident", [](auto& b) { SetHeaderWord(b, md2test::kIdent, 0x32504448); }},
      {"wrong version", [](auto& b) { SetHeaderWord(b, md2test::kVersion, 7); }},
      {"negative skins", [](auto& b) { SetHeaderWord(b, md2test::kNumSkins, -1); }},
      {"negative vertices", [](auto& b) { SetHeaderWord(b, md2test::kNumVertices, -3); }},
      {"negative frames", [](auto& b) { SetHeaderWord(b, md2test::kNumFrames, -1); }},
      {"too many skins", [](auto& b) { SetHeaderWord(b, md2test::kNumSkins, 1000); }},
      {"too many frames", [](auto& b) { SetHeaderWord(b, md2test::kNumFrames, INT_MAX); }},
      {"too many vertices", [](auto& b) { SetHeaderWord(b, md2test::kNumVertices, INT_MAX); }},
      {"skins past the end", [](auto& b) { SetHeaderWord(b, md2test::kOfsSkins, 1 << 30); }},
      {"negative skin offset", [](auto& b) { SetHeaderWord(b, md2test::kOfsSkins, -64); }},
      {"frames past the end", [](auto& b) { SetHeaderWord(b, md2test::kOfsFrames, INT_MAX); }},
      {"commands past the end",
       [](auto& b) { SetHeaderWord(b, md2test::kOfsCommands, static_cast<int32_t>(b.size())); }},
      {"negative command offset", [](auto& b) { SetHeaderWord(b, md2test::kOfsCommands, -4); }},
      {"truncated header", [](auto& b) { b.resize(40); }},
      {"truncated frames", [](auto& b) { b.pop_back(); }},
  };
  // Built once; each case spoils its own copy, so one case's damage never reaches the next.
  const std::vector<uint8_t> good = md2test::Build(TwoFrameTriangle());
  for (const TCase& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    EXPECT_THROW(TMD2("bad.md2", bytes.data(), bytes.size()), EMd2Format) << c.what;
  }
}

TEST(Md2Test, MalformedCommandListsAreRefused) {
  struct TCase {
    const char* what;
    md2test::TCommand command;
  };
  // Counts whose size or sign runs outside the file, and vertex indices outside 0 to 2.
  const TCase cases[] = {
      {"INT_MIN count", {INT_MIN, {}}},
      {"count past the file", {1000, {{0, 0, 0}}}},
      {"negative count past the file", {-1000, {{0, 0, 0}}}},
      {"index at the vertex count", {3, {{0, 0, 0}, {0, 0, 1}, {0, 0, 3}}}},
      {"negative index", {-3, {{0, 0, 0}, {0, 0, -1}, {0, 0, 2}}}},
  };
  for (const TCase& c : cases) {
    TModel source = TwoFrameTriangle();
    source.commands = {c.command};
    std::vector<uint8_t> bytes = md2test::Build(source);
    EXPECT_THROW(TMD2("bad.md2", bytes.data(), bytes.size()), EMd2Format) << c.what;
  }
  // A list that never ends runs out of file.
  std::vector<uint8_t> bytes = md2test::Build(TwoFrameTriangle());
  // Two bytes before the end leave no room for a whole four-byte count word, so reading the list
  // must stop there.
  md2test::SetHeaderWord(bytes, md2test::kOfsCommands, static_cast<int32_t>(bytes.size()) - 2);
  EXPECT_THROW(TMD2("bad.md2", bytes.data(), bytes.size()), EMd2Format);
}

// Everything a model holds, compared exactly: the same bytes decode the same.
void ExpectSameModel(const TMD2& got, const TMD2& want, const std::string& what) {
  // Exact comparisons throughout, not float tolerances: the same bytes must decode to the very
  // same values.
  EXPECT_EQ(got.skin_names, want.skin_names) << what;
  EXPECT_EQ(got.frame_names, want.frame_names) << what;
  // An ASSERT here leaves only this helper, so the calling loop goes on to its next case.
  ASSERT_EQ(got.frames.size(), want.frames.size()) << what;
  for (size_t f = 0; f < want.frames.size(); ++f) {
    ASSERT_EQ(got.frames[f].size(), want.frames[f].size()) << what;
    for (size_t v = 0; v < want.frames[f].size(); ++v) {
      const TMyVertex& a = got.frames[f][v];
      const TMyVertex& b = want.frames[f][v];
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.normal_index == b.normal_index)
          << what << ": frame " << f << " vertex " << v;
    }
  }
  ASSERT_EQ(got.commands.size(), want.commands.size()) << what;
  for (size_t c = 0; c < want.commands.size(); ++c) {
    EXPECT_EQ(got.commands[c].kind, want.commands[c].kind) << what;
    ASSERT_EQ(got.commands[c].vertices.size(), want.commands[c].vertices.size()) << what;
    for (size_t v = 0; v < want.commands[c].vertices.size(); ++v) {
      const TGLVertex& a = got.commands[c].vertices[v];
      const TGLVertex& b = want.commands[c].vertices[v];
      EXPECT_TRUE(a.s == b.s && a.t == b.t && a.vertex_index == b.vertex_index)
          << what << ": command " << c << " vertex " << v;
    }
  }
}

// Layouts real files have that the plain one does not: each must give the
// very model the plain layout gives.
TEST(Md2Test, OtherLayoutsOfTheSameModelLoadAlike) {
  struct TCase {
    const char* what;
    void (*vary)(TModel&);
  };
  // Frame padding makes the frame size larger than the vertices need; command_words sets the
  // header's count of command words apart from the list actually written.
  const TCase cases[] = {
      {"frames padded by 4 bytes", [](TModel& m) { m.frame_padding = 4; }},
      {"frames padded by an odd 7 bytes", [](TModel& m) { m.frame_padding = 7; }},
      {"padded frames before the commands",
       [](TModel& m) {
         m.frame_padding = 12;
         m.commands_last = true;
       }},
      {"frames before the commands", [](TModel& m) { m.commands_last = true; }},
      {"texture coordinates and triangles",
       [](TModel& m) {
         m.tex_coord_count = 3;
         m.triangle_count = 1;
         m.commands_last = true;
       }},
      {"bytes after the end offset", [](TModel& m) { m.trailing_bytes = 100; }},
      {"command words without the closing 0", [](TModel& m) { m.command_words = 10; }},
      {"more command words than the list",
       [](TModel& m) {
         m.command_words = 500;
         m.commands_last = true;
       }},
  };
  // The unvaried layout is the reference each variant must match exactly.
  const TMD2 plain = Load(TwoFrameTriangle());
  for (const TCase& c : cases) {
    TModel source = TwoFrameTriangle();
    c.vary(source);
    ExpectSameModel(Load(source), plain, c.what);
  }
}

// A header that counts no command words has no command list, wherever its
// offset points.
TEST(Md2Test, NoCommandWordsMeansNoCommands) {
  struct TCase {
    const char* what;
    int32_t (*offset)(const std::vector<uint8_t>&);
  };
  const TCase cases[] = {
      {"at the end of the file", [](const auto& b) { return static_cast<int32_t>(b.size()); }},
      {"at a list", [](const auto& b) { return md2test::HeaderWord(b, md2test::kOfsCommands); }},
      {"past the file", [](const auto&) { return INT_MAX; }},
      {"negative", [](const auto&) { return -4; }},
  };
  // The expected model is the one whose list is just the closing 0.
  TModel plain_source = TwoFrameTriangle();
  plain_source.commands.clear();
  const TMD2 plain = Load(plain_source);
  for (const TCase& c : cases) {
    TModel source = TwoFrameTriangle();
    source.commands_last = true;
    source.command_words = 0;
    std::vector<uint8_t> bytes = md2test::Build(source);
    // Only the offset changes between cases; a zero count of command words must make any offset,
    // even a negative one or one past the file, be ignored.
    md2test::SetHeaderWord(bytes, md2test::kOfsCommands, c.offset(bytes));
    const TMD2 model("test.md2", bytes.data(), bytes.size());
    ExpectSameModel(model, plain, c.what);
    const gltest::TRecordingGl recorder;
    model.Draw(0);
    EXPECT_TRUE(recorder.Calls().empty()) << c.what;
  }
}

// Each refusal names the block or number at fault, in a sentence that reads
// right whichever block it is. Unless a case says otherwise the layout is:
// header, skin names at 68, command list at 132 (44 bytes), two frames of 52
// bytes at 176, end at 280.
TEST(Md2Test, RefusalsSayWhatIsWrong) {
  using md2test::SetHeaderWord;
  struct TCase {
    const char* what;
    void (*vary)(TModel&);
    void (*spoil)(std::vector<uint8_t>&);
    const char* message;
  };
  // No-op lambdas for cases that need no change before or after building.
  const auto same = [](TModel&) {};
  const auto intact = [](std::vector<uint8_t>&) {};
  const TCase cases[] = {
      {"one frame too many, frames last", same,
       [](auto& b) { SetHeaderWord(b, md2test::kNumFrames, 3); },
       "the model data ends at byte 280, before the end of the frames (156 bytes from byte 176)"},
      {"one frame too many, commands last",
       [](TModel& m) {
         // Frames at 68 + 64 = 132 take 104 bytes to 236; two commands of 4 + 3 × 12 = 40 bytes
         // plus the closing 4 give 84, ending at 320. Three frames would need 156 bytes, to 288,
         // which overlaps the list.
         m.commands_last = true;  // frames at 132, two commands at 236, end at 320
         m.commands.push_back(m.commands[0]);
       },
       [](auto& b) { SetHeaderWord(b, md2test::kNumFrames, 3); },
       "overlap between the frames (156 bytes from byte 132) and the command list (84 bytes from "
       "byte 236)"},
      {"frames after the end offset", [](TModel& m) { m.trailing_bytes = 200; },
       [](auto& b) { SetHeaderWord(b, md2test::kOfsFrames, 280); },
       "the model data ends at byte 280, before the end of the frames (104 bytes from byte 280)"},
      {"skin names after the end offset", [](TModel& m) { m.trailing_bytes = 200; },
       [](auto& b) { SetHeaderWord(b, md2test::kOfsSkins, 280); },
       "the model data ends at byte 280, before the end of the skin names (64 bytes from byte "
       "280)"},
      {"an end offset inside the frames", same,
       [](auto& b) { SetHeaderWord(b, md2test::kOfsEnd, 279); },
       "the model data ends at byte 279, before the end of the frames (104 bytes from byte 176)"},
      {"an end offset past the file", same,
       [](auto& b) { SetHeaderWord(b, md2test::kOfsEnd, 281); },
       "the file is truncated: 280 bytes, but the header's end offset is 281"},
      {"an end offset inside the header", same,
       [](auto& b) { SetHeaderWord(b, md2test::kOfsEnd, 40); },
       "an end offset of 40, inside the header"},
      {"a truncated header", same, [](auto& b) { b.resize(40); },
       "the file ends at byte 40, before the end of the header (68 bytes from byte 0)"},
      {"skin names in the header", same, [](auto& b) { SetHeaderWord(b, md2test::kOfsSkins, 0); },
       "overlap between the header (68 bytes from byte 0) and the skin names (64 bytes from byte "
       "0)"},
      {"frames on the skin names", same, [](auto& b) { SetHeaderWord(b, md2test::kOfsFrames, 68); },
       "overlap between the skin names (64 bytes from byte 68) and the frames (104 bytes from byte "
       "68)"},
      {"frames on the triangles",
       [](TModel& m) { m.triangle_count = 2; },  // triangles at 132, commands at 156
       [](auto& b) { SetHeaderWord(b, md2test::kOfsFrames, 132); },
       "overlap between the triangles (24 bytes from byte 132) and the frames (104 bytes from byte "
       "132)"},
      {"texture coordinates on the command list",
       [](TModel& m) { m.tex_coord_count = 3; },  // coordinates at 132, commands at 144
       [](auto& b) { SetHeaderWord(b, md2test::kOfsTexCoords, 150); },
       "overlap between the texture coordinates (12 bytes from byte 150) and the command list (44 "
       "bytes from byte 144)"},
      {"a frame size short of the vertices", same,
       [](auto& b) { SetHeaderWord(b, md2test::kFrameSize, 51); },
       "a frame size of 51 bytes, less than the 52 bytes that a frame of 3 vertices needs"},
      {"a frame size short of one vertex",
       [](TModel& m) {
         // One vertex needs a 40-byte frame head plus 4 bytes, 44 in all; the commands are cleared
         // because their indices 1 and 2 would no longer exist.
         m.vertex_count = 1;
         m.commands.clear();
       },
       [](auto& b) { SetHeaderWord(b, md2test::kFrameSize, 43); },
       "a frame size of 43 bytes, less than the 44 bytes that a frame of 1 vertex needs"},
      {"a negative number of frames", same,
       [](auto& b) { SetHeaderWord(b, md2test::kNumFrames, -1); },
       "a negative number of frames (-1)"},
      {"a negative number of command words", same,
       [](auto& b) { SetHeaderWord(b, md2test::kNumCommandWords, -1); },
       "a negative number of command words (-1)"},
      {"a negative skin offset", same, [](auto& b) { SetHeaderWord(b, md2test::kOfsSkins, -64); },
       "a negative offset (-64) for the skin names"},
      {"a command list without its closing 0", same,
       [](auto& b) { SetHeaderWord(b, md2test::kOfsCommands, 278); },
       "the command list from byte 278 runs past the end of the model data at byte 280 without its "
       "closing 0"},
      {"a command past the model data",
       [](TModel& m) {
         // The count word sits at 132, so the vertices start at 136 and 1000 of them need 1000 ×
         // 12 = 12000 bytes; the written list is 4 + 12 + 4 = 20 bytes, so frames start at 152 and
         // end at 152 + 104 = 256.
         m.commands = {{1000, {{0, 0, 0}}}};
       },  // frames at 152, end at 256
       intact,
       "command 0 (count 1000, 12000 bytes from byte 136) runs past the end of the model data at "
       "byte 256"},
      {"a vertex index at the vertex count",
       [](TModel& m) {
         // Indices run from 0 to 2 for three vertices, so 3 is the first one out.
         m.commands = {{3, {{0, 0, 0}, {0, 0, 1}, {0, 0, 3}}}};
       },
       intact, "command 0 uses vertex index 3, but the model has 3 vertices"},
      {"a negative vertex index in the second command",
       [](TModel& m) {
         // Commands are numbered from 0, so the appended one is reported as command 1.
         m.commands.push_back({-3, {{0, 0, 0}, {0, 0, -1}, {0, 0, 2}}});
       },
       intact, "command 1 uses vertex index -1, but the model has 3 vertices"},
      {"a count out of range",
       [](TModel& m) {
         // INT_MIN has no positive counterpart in int32, so its size cannot be taken as a vertex
         // count.
         m.commands = {{INT_MIN, {}}};
       },
       intact, "command 0 has a count out of range (-2147483648)"},
  };
  for (const TCase& c : cases) {
    TModel source = TwoFrameTriangle();
    c.vary(source);
    std::vector<uint8_t> bytes = md2test::Build(source);
    c.spoil(bytes);
    try {
      TMD2("bad.md2", bytes.data(), bytes.size());
      // Reached only if the constructor returned, which counts as a failure of the case.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const EMd2Format& error) {
      // Every message carries the same prefix before the case's own text.
      EXPECT_EQ(error.what(), "malformed MD2 model: " + std::string(c.message)) << c.what;
    }
  }
}

TEST(Md2Test, AMissingFileThrowsToTheCaller) {
  // The path constructor reads the file itself, so a missing file surfaces as an exception to
  // whoever built the model.
  EXPECT_THROW(TMD2("/nonexistent/model.md2"), std::runtime_error);
}

// The content generators' models load and reference only their own vertices.
TEST(Md2Test, GeneratedModelsLoadWithCommandsInsideTheirVertices) {
  for (const char* name : {"lostsoul.MD2", "lostsoul_flame.MD2", "pinky.MD2", "box.MD2"}) {
    // The macro is joined straight to the name, so it must end with a separator.
    const std::string path = std::string(ZOK_CONTENT_PATH) + name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const TMD2 model(path);
    EXPECT_GT(model.FrameCount(), 0) << name;
    EXPECT_GT(model.VertexCount(), 0) << name;
    EXPECT_FALSE(model.commands.empty()) << name;
    for (const TGlCommand& command : model.commands) {
      EXPECT_GE(command.vertices.size(), 3u) << name;
      for (const TGLVertex& v : command.vertices) {
        // Every index must lie below the vertex count, or drawing would read past a frame.
        EXPECT_LT(v.vertex_index, static_cast<uint32_t>(model.VertexCount())) << name;
      }
    }
    for (const auto& frame : model.frames) {
      for (const TMyVertex& v : frame) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << name;
      }
    }
  }
}

}  // namespace
