// The picture host functions: decoding a named container in two calls,
// encoding a buffer into a file, and every way they fail.
#include "host/images/picture_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/base/exceptions.h"
#include "host/containers/container_functions.h"
#include "host/containers/container_registry.h"
#include "host/images/cl_piccodec.h"
#include "support/png_pictures.h"
#include "unit/png_fixture.h"

namespace {

using namespace pngtest;

// Fixture shared by every picture test: it encodes the 3 x 4 RGB pattern once per test, and on
// tear-down it deletes each container name the tests create.
class PictureIoTest : public PngFixture {
 protected:
  void SetUp() override {
    PngFixture::SetUp();
    rgb_png_ = Encoded(rgb_, 3, 4, Im_RGB);
  }
  void TearDown() override {
    // Removes the containers by name so that no test sees one left registered by another,
    // including the preloaded one.
    for (const char* name : {"pic", "other", "$shared.png"}) HostDeleteContainer(name);
    PngFixture::TearDown();
  }

  // Loads bytes through a file, as a module does.
  void LoadAs(const std::string& container, const std::string& file, const std::string& bytes) {
    dir_.Write(file, bytes);
    int32_t size = 0;
    // The size out-parameter receives the number of bytes loaded, and the assertion proves the
    // whole file arrived.
    HostLoadContainer(container.c_str(), file.c_str(), &size);
    ASSERT_EQ(size, static_cast<int32_t>(bytes.size()));
  }

  // Fields start at -1 so that a start which never writes them shows as a mismatch rather than as
  // a plausible zero.
  struct TPicture {
    int32_t width = -1;
    int32_t height = -1;
    int32_t mode = -1;
    std::vector<uint8_t> pixels;
  };
  // Start and finish, with a guard byte past the buffer that must stay.
  static TPicture DecodeContainer(const char* name) {
    TPicture picture;
    HostStartDecodingPicture(name, &picture.width, &picture.height, &picture.mode);
    // The buffer is sized from the dimensions the start reported, plus one guard byte; that byte
    // is checked after the finish and then removed so the pixels compare exactly.
    const size_t size = static_cast<size_t>(
        PictureBytes(picture.width, picture.height, static_cast<TImageMode>(picture.mode)));
    picture.pixels.assign(size + 1, 0xA5);
    HostFinishDecodingPicture(picture.pixels.data());
    EXPECT_EQ(picture.pixels.back(), 0xA5) << "wrote past the buffer";
    picture.pixels.pop_back();
    return picture;
  }

  // Set by its initializer when the fixture is constructed, so SetUp can already encode it.
  const std::vector<uint8_t> rgb_ = Pattern(3, 4, 3);
  std::string rgb_png_;
};

// Either case of the extension selects PNG; rows come packed (3 pixels of
// RGB are 9 bytes a row).
TEST_F(PictureIoTest, DecodesPngByEitherCaseOfTheExtension) {
  // The third name has a dot in its folder, so the extension must be taken after the last '/'; its
  // folder is created before the file is written.
  for (const char* file : {"pic.png", "PIC.PNG", "sub.dir/Pic.Png"}) {
    if (std::string(file).find('/') != std::string::npos) {
      std::filesystem::create_directories(dir_ / "sub.dir");
    }
    LoadAs("pic", file, rgb_png_);
    const TPicture picture = DecodeContainer("pic");
    EXPECT_EQ(picture.width, 3) << file;
    EXPECT_EQ(picture.height, 4);
    EXPECT_EQ(picture.mode, Im_RGB);
    EXPECT_EQ(picture.pixels, rgb_);
    EXPECT_FALSE(PictureDecodePending());
    // The container stays for the module to delete.
    EXPECT_NE(HostContainerData("pic"), nullptr);
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

// Preloaded containers are decoded in place and stay registered.
TEST_F(PictureIoTest, APreloadedContainerIsDecodedWithoutLoadingOrDeleting) {
  // Built and registered directly, never loaded from a file. The second lookup spells the name in
  // another case and still finds it, and the unchanged count shows decoding neither adds nor
  // removes a container.
  auto shared = std::make_unique<TContainer>(0);
  shared->AppendCopy(rgb_png_.data(), static_cast<int32_t>(rgb_png_.size()));
  shared->SetFileName("texture/shared.png");
  RegisterContainer("$shared.png", std::move(shared));
  const int before = ContainerCount();
  EXPECT_EQ(DecodeContainer("$Shared.PNG").pixels, rgb_);
  EXPECT_EQ(DecodeContainer("$shared.png").pixels, rgb_);
  EXPECT_EQ(ContainerCount(), before);
}

// A second start drops the first decode; the second finishes normally.
TEST_F(PictureIoTest, ASecondStartReplacesAnUnfinishedDecode) {
  // The abandoned decode is a 7 x 7 RGBA picture, so a finish that still used its size would
  // overwrite the guard byte of the 3 x 4 RGB buffer.
  LoadAs("pic", "a.png", Encoded(Pattern(7, 7, 4), 7, 7, Im_RGBA));
  LoadAs("other", "b.png", rgb_png_);
  int32_t width = 0;
  int32_t height = 0;
  int32_t mode = 0;
  HostStartDecodingPicture("pic", &width, &height, &mode);
  EXPECT_TRUE(PictureDecodePending());
  EXPECT_EQ(DecodeContainer("other").pixels, rgb_);
}

// A container decoded twice without being loaded again is read from its
// start both times.
TEST_F(PictureIoTest, AContainerDecodedTwiceGivesThePictureTwice) {
  LoadAs("pic", "pic.png", rgb_png_);
  EXPECT_EQ(DecodeContainer("pic").pixels, rgb_);
  EXPECT_EQ(DecodeContainer("pic").pixels, rgb_);
}

// One way a decode can fail: bytes turns the good PNG into the file to load, fails_at_start picks
// which call must throw, and expected is a fragment of the logged error.
struct DecodeFailure {
  const char* name;
  const char* file_name;
  std::string (*bytes)(const std::string& good);
  bool fails_at_start;   // else at finish
  const char* expected;  // in the error list
};

class PictureDecodeFailure : public PictureIoTest,
                             public testing::WithParamInterface<DecodeFailure> {};

// Each failure is one fatal error naming the picture and the codec, after
// the cause; the container is gone at start failures, nothing is left
// pending, and the next picture decodes.
TEST_P(PictureDecodeFailure, IsFatalClearAndLeavesTheHostWorking) {
  const DecodeFailure& c = GetParam();
  LoadAs("pic", c.file_name, c.bytes(rgb_png_));
  const int before = ContainerCount();
  int32_t width = 0;
  int32_t height = 0;
  int32_t mode = 0;
  // Finish failures only come from altered copies of the 3 x 4 RGB file, so its pixel size is
  // enough for the buffer.
  std::vector<uint8_t> buffer(rgb_.size());
  if (c.fails_at_start) {
    EXPECT_THROW(HostStartDecodingPicture("pic", &width, &height, &mode), EDying);
    EXPECT_EQ(HostContainerData("pic"), nullptr);
    EXPECT_EQ(ContainerCount(), before - 1);
  } else {
    HostStartDecodingPicture("pic", &width, &height, &mode);
    EXPECT_THROW(HostFinishDecodingPicture(buffer.data()), EDying);
  }
  EXPECT_FALSE(PictureDecodePending());
  const std::string errors = Errors();
  EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
  // A start failure names the container, while a finish failure names the file the container was
  // loaded from.
  EXPECT_NE(errors.find("Failed to decode the picture \"" +
                        std::string(c.fails_at_start ? "pic" : c.file_name) + "\""),
            std::string::npos)
      << errors;

  // Resets the log state before proving the host still decodes.
  ResetLogStateForTests();
  LoadAs("other", "good.png", rgb_png_);
  EXPECT_EQ(DecodeContainer("other").pixels, rgb_);
}

std::string Unchanged(const std::string& good) {
  return good;
}
std::string Empty(const std::string&) {
  return "";
}
// Keeps the 8-byte PNG signature and the first 12 bytes of the 25-byte IHDR chunk, so not even the
// header can be read.
std::string CutInHeader(const std::string& good) {
  return good.substr(0, 20);
}
std::string CutInImageData(const std::string& good) {
  // Drops the 12-byte IEND chunk and the 8 bytes before it, so the header still reads at start and
  // the stream ends early during the finish.
  return good.substr(0, good.size() - 20);
}
std::string WrongSignature(const std::string& good) {
  std::string bad = good;
  bad[1] = 'Q';
  return bad;
}
// The file with one bit of a chunk's CRC flipped.
std::string WithBadCrc(const std::string& good, const std::string& type) {
  std::string bad = good;
  // Walks the chunks, each a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC,
  // hence 12 + length per step; for IHDR with length 13, the CRC starts 21 bytes in and the next
  // chunk 25 bytes in.
  for (size_t at = kSignatureBytes; at + 12 <= bad.size();) {
    const size_t length =
        static_cast<unsigned char>(bad[at]) << 24 | static_cast<unsigned char>(bad[at + 1]) << 16 |
        static_cast<unsigned char>(bad[at + 2]) << 8 | static_cast<unsigned char>(bad[at + 3]);
    if (bad.compare(at + 4, 4, type) == 0) {
      bad[at + 8 + length] ^= 0x10;
      return bad;
    }
    at += 12 + length;
  }
  // Reached only when no chunk has the type; it fails the test, and the copy comes back unchanged.
  ADD_FAILURE() << "no " << type << " chunk";
  return bad;
}
std::string BadHeaderCrc(const std::string& good) {
  return WithBadCrc(good, "IHDR");
}
std::string BadImageDataCrc(const std::string& good) {
  return WithBadCrc(good, "IDAT");
}
std::string HugeDimensions(const std::string& good) {
  return WithClaimedSize(good, 100000, 100000);
}

// Test names come from the name field. Extensions appear upper-cased in the messages. A .tga file
// is refused just like .bmp because no codec is served for it, and a name without a dot gives an
// empty extension.
INSTANTIATE_TEST_SUITE_P(
    Picture, PictureDecodeFailure,
    testing::Values(
        DecodeFailure{"empty_file", "pic.png", &Empty, true, "Read beyond the end"},
        DecodeFailure{"cut_in_header", "pic.png", &CutInHeader, true, "Read beyond the end"},
        DecodeFailure{"cut_in_image_data", "pic.png", &CutInImageData, false,
                      "libpng reported an error"},
        DecodeFailure{"wrong_signature", "pic.png", &WrongSignature, true,
                      "libpng reported an error: Not a PNG file"},
        DecodeFailure{"bad_header_crc", "pic.png", &BadHeaderCrc, true, "IHDR: CRC error"},
        DecodeFailure{"bad_image_data_crc", "pic.png", &BadImageDataCrc, false, "IDAT: CRC error"},
        DecodeFailure{"huge_dimensions", "pic.png", &HugeDimensions, true,
                      "100000 x 100000 pixels is too large"},
        DecodeFailure{"bitmap", "pic.bmp", &Unchanged, true,
                      "Zokwerk v0.13 doesn't support image file format \".BMP\"!"},
        DecodeFailure{"tga_class_not_selected", "pic.tga", &Unchanged, true,
                      "doesn't support image file format \".TGA\"!"},
        DecodeFailure{"no_extension", "picture", &Unchanged, true,
                      "doesn't support image file format \"\"!"}),
    [](const testing::TestParamInfo<DecodeFailure>& param_info) {
      return std::string(param_info.param.name);
    });

// Freeing or replacing the container of an unfinished decode drops the
// decode: finishing it then is the error of a finish without a start.
struct ContainerChange {
  // Shown by PrintTo and used as the test name.
  const char* label;
  void (*change)();
};

// Lets the test framework print the case by its label rather than as the bytes of a function
// pointer.
void PrintTo(const ContainerChange& change, std::ostream* out) {
  *out << change.label;
}

class PictureContainerChange : public PictureIoTest,
                               public testing::WithParamInterface<ContainerChange> {};

TEST_P(PictureContainerChange, DropsAnUnfinishedDecode) {
  // Written first so that the load change has a second file to load under the same container name.
  dir_.Write("b.png", rgb_png_);
  LoadAs("pic", "a.png", Encoded(Pattern(7, 7, 4), 7, 7, Im_RGBA));
  int32_t width = 0, height = 0, mode = 0;
  HostStartDecodingPicture("pic", &width, &height, &mode);
  GetParam().change();
  EXPECT_FALSE(PictureDecodePending());
  // Sized for the abandoned 7 x 7 RGBA picture, 196 bytes, so the finish could write all of it if
  // the decode had survived.
  std::vector<uint8_t> buffer(7 * 7 * 4);
  EXPECT_THROW(HostFinishDecodingPicture(buffer.data()), EDying);
  EXPECT_NE(Errors().find("without StartDecodingPicture"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Picture, PictureContainerChange,
    testing::Values(ContainerChange{"delete", [] { HostDeleteContainer("pic"); }},
                    ContainerChange{"create_again", [] { HostCreateContainer("pic", 8); }},
                    ContainerChange{"load", [] { HostLoadContainer("pic", "b.png", nullptr); }}),
    [](const testing::TestParamInfo<ContainerChange>& param_info) {
      return std::string(param_info.param.label);
    });

TEST_F(PictureIoTest, DecodingAContainerThatDoesNotExistIsFatal) {
  int32_t width = 0;
  EXPECT_THROW(HostStartDecodingPicture("nowhere", &width, &width, &width), EDying);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("Container \"nowhere\" does not exist"), std::string::npos) << errors;
  EXPECT_NE(errors.find("(codec TImageCodec)"), std::string::npos) << errors;
}

TEST_F(PictureIoTest, FinishingWithoutAStartIsFatal) {
  std::vector<uint8_t> buffer(16);
  EXPECT_THROW(HostFinishDecodingPicture(buffer.data()), EDying);
  EXPECT_NE(Errors().find("without StartDecodingPicture"), std::string::npos);
}

// Encoding writes the file relative to the program folder, with '\' and
// ".." resolved, replacing what was there.
TEST_F(PictureIoTest, EncodesIntoAFileThatDecodesBack) {
  // The target is filled with other bytes first so the check shows the encode replaced them;
  // "out\skip\..\shot.png" resolves to out/shot.png, so the folder skip never has to exist.
  std::filesystem::create_directories(dir_ / "out");
  dir_.Write("out/shot.png", "old content");
  const std::vector<uint8_t> rgba = Pattern(6, 5, 4);
  HostEncodePicture("out\\skip\\..\\shot.png", rgba.data(), 6, 5, Im_RGBA);
  const std::string written = dir_.Read("out/shot.png");
  EXPECT_EQ(Decoded(written).pixels, rgba);

  const std::vector<uint8_t> grey = Pattern(4, 4, 1);
  // An upper-case extension still selects PNG and the file keeps its name as given; grey pixels
  // must be stored as 8-bit grey rather than widened to colour.
  HostEncodePicture("grey.PNG", grey.data(), 4, 4, Im_Gray);
  const std::string grey_png = dir_.Read("grey.PNG");
  EXPECT_EQ(ColorType(grey_png), PNG_COLOR_TYPE_GRAY);
  EXPECT_EQ(BitDepth(grey_png), 8);
  EXPECT_EQ(ErrorCount(), 0u);
}

// mode is a raw integer so that out-of-range values can be passed; null_pixels sends a null buffer
// instead of the pattern.
struct EncodeFailure {
  const char* name;
  const char* file_name;
  int32_t width;
  int32_t height;
  int32_t mode;
  bool null_pixels;
  const char* expected;
};

class PictureEncodeFailure : public PictureIoTest,
                             public testing::WithParamInterface<EncodeFailure> {};

// Nothing is written, an existing file is kept, and the error names the
// file and the codec after the cause.
TEST_P(PictureEncodeFailure, IsFatalAndKeepsTheOldFile) {
  const EncodeFailure& c = GetParam();
  dir_.Write(c.file_name, "old content");
  // 8 x 8 at 4 bytes per pixel covers every 8 x 8 case, whichever mode it uses.
  const std::vector<uint8_t> pixels = Pattern(8, 8, 4);
  EXPECT_THROW(HostEncodePicture(c.file_name, c.null_pixels ? nullptr : pixels.data(), c.width,
                                 c.height, c.mode),
               EDying);
  // A failure must not truncate or replace an existing file.
  EXPECT_EQ(dir_.Read(c.file_name), "old content");
  const std::string errors = Errors();
  EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
  EXPECT_NE(errors.find("Failed to encode the picture \"" + std::string(c.file_name)),
            std::string::npos)
      << errors;
}

// For too_large, 40000 x 40000 x 4 is 6,400,000,000 bytes, well past the 2,147,483,647 that a
// 32-bit buffer holds.
INSTANTIATE_TEST_SUITE_P(
    Picture, PictureEncodeFailure,
    testing::Values(
        EncodeFailure{"bitmap", "shot.bmp", 8, 8, Im_RGB, false,
                      "Writing images in the \".BMP\" format isn't supported!"},
        EncodeFailure{"mode_too_high", "shot.png", 8, 8, 3, false, "Unknown picture mode 3"},
        EncodeFailure{"mode_negative", "shot.png", 8, 8, -1, false, "Unknown picture mode -1"},
        EncodeFailure{"no_area", "shot.png", 0, 8, Im_RGB, false, "has no area"},
        EncodeFailure{"too_large", "shot.png", 40000, 40000, Im_RGBA, false, "too large"},
        EncodeFailure{"no_pixels", "shot.png", 8, 8, Im_RGB, true, "No pixels"}),
    [](const testing::TestParamInfo<EncodeFailure>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(PictureIoTest, AFileThatCannotBeWrittenIsFatal) {
  const std::vector<uint8_t> pixels = Pattern(2, 2, 3);
  // The folder does not exist, so the file cannot be created.
  EXPECT_THROW(HostEncodePicture("missing/folder/shot.png", pixels.data(), 2, 2, Im_RGB), EDying);
  EXPECT_NE(Errors().find("Cannot write"), std::string::npos);
}

// Sizes are computed in 64 bits and refused beyond a 32-bit buffer.
TEST(PictureBytes, IsWidthTimesHeightTimesBytesPerPixelWithinABuffer) {
  // Worked sizes: 3 x 2 RGB is 18 bytes. 46340 squared is 2,147,395,600, just under INT32_MAX
  // (2,147,483,647), so it is accepted; 65536 squared is 4,294,967,296 and is refused with
  // length_error. A bad mode or a negative width gives invalid_argument instead.
  EXPECT_EQ(PictureBytes(3, 2, Im_RGB), 18);
  EXPECT_EQ(PictureBytes(3, 2, Im_RGBA), 24);
  EXPECT_EQ(PictureBytes(3, 2, Im_Gray), 6);
  EXPECT_EQ(PictureBytes(46340, 46340, Im_Gray), 46340LL * 46340);
  EXPECT_THROW(PictureBytes(65536, 65536, Im_Gray), std::length_error);
  EXPECT_THROW(PictureBytes(INT32_MAX, INT32_MAX, Im_RGBA), std::length_error);
  EXPECT_THROW(PictureBytes(1, 1, 3), std::invalid_argument);
  EXPECT_THROW(PictureBytes(-1, 5, Im_RGB), std::invalid_argument);
}

// Only the upper-case ".PNG" finds a codec, so callers must pass what UpperExtension returns; a
// dot in a folder name yields no extension.
TEST(PictureCodecChoice, OnlyPngIsServed) {
  EXPECT_EQ(UpperExtension("dir.x/pic.png"), ".PNG");
  EXPECT_EQ(UpperExtension("dir.x/pic"), "");
  ASSERT_NE(CodecForExtension(".PNG"), nullptr);
  EXPECT_STREQ(CodecForExtension(".PNG")->ClassName(), "TPngCodec");
  for (const char* other : {".TGA", ".BMP", ".PCX", ".LBM", ".png", ""}) {
    EXPECT_EQ(CodecForExtension(other), nullptr) << other;
  }
}

}  // namespace
