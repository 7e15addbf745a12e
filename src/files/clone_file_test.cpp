/*
 * Checks how clone files are written and read back, using real files in a temporary directory.
 * PatternImage gives images whose bytes follow from a seed, SavedLines turns one into the lines a
 * save would write, and the tests change single lines, join them again, put the text on disk and
 * load it. Loads are then compared byte by byte with the image they should give or, after a
 * failure, with the image as it was before. Different seeds for file and target make it visible
 * which of the two a byte came from.
 */
#include "files/clone_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "image/conversions.h"
#include "platform/errors.h"
#include "testing/file_size_limit.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

namespace fs = std::filesystem;

// Together they form the identity line "0A1B0001". The loader compares it by exact case and
// length, and NormalizeImage also takes the model code.
constexpr char kModel[] = "0A1B";
constexpr char kVersion[] = "0001";

// A complete image with every byte set from its address.
CloneImage PatternImage(int seed) {
  // Normalizing comes last, since a load normalizes what it read as well: without it a loaded
  // image could differ from its source in the bytes the clean-up sets. The cast keeps the low
  // eight bits, so with seed 3 byte 40 is 283 - 256 = 27.
  CloneImage image;
  for (int i = 0; i < kImageSize; ++i) image.bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  NormalizeImage(image, kModel);
  return image;
}

// Splits at CR LF only. Whatever follows the last line end is not returned but fails the
// expectation, so a missing final line end is noticed in each test that splits a text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(text.substr(from, end - from));
  }
  EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
  return lines;
}

// Puts end after every line, the last included, so the default undoes Lines.
std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

class CloneFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.path; }

  std::string Path(const std::string& name = "TEST.CLN") const { return (dir_ / name).string(); }
  void Put(const std::string& text, const std::string& name = "TEST.CLN") const {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a load opens the file. Binary mode keeps the line ends as given.
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Get(const std::string& name = "TEST.CLN") const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int Load(CloneImage& image, char radio_type = 'N') const {
    return LoadCloneFile(image, Path(), kModel, kVersion, radio_type);
  }
  // The lines a save of source writes, comment included.
  static std::vector<std::string> SavedLines(const CloneImage& source, char radio_type = 'N') {
    // Tests index the result: 0 is the identity, 1 the comment, and the data line for an address
    // is at 2 + address / 16, which puts 0x3F0 at 65. This holds only while the header's comment
    // is not empty, as an empty one writes no line.
    FileHeader header = FileHeaderFields(source, radio_type);
    return Lines(CloneFileText(source, header.model, header.version, header.comment));
  }

  TempDirectory temp_;
  fs::path dir_;
};

TEST_F(CloneFileTest, WritesIdentityCommentAndSixtyFourDataLines) {
  CloneImage image = PatternImage(3);
  WriteBytes(image, kNameTextAddress, "RADIO NAME 15CH");
  std::vector<std::string> lines = SavedLines(image);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], "0A1B0001");
  EXPECT_EQ(lines[1], "#NRADIO NAME 15CH");
  EXPECT_EQ(lines[2], "000010" + BytesToHex(ReadBytes(image, 0, 16)));
  EXPECT_EQ(lines[3].substr(0, 6), "001010");
  EXPECT_EQ(lines[65].substr(0, 6), "03F010");
  // Skips six digits of address and count and sixteen digits for eight data bytes, which leaves
  // bytes 0x3F8 to 0x3FF.
  EXPECT_EQ(lines[65].substr(22), kImageMarkerHex);
  EXPECT_EQ(Lines(CloneFileText(image, kModel, kVersion, "")).size(), 65u);
}

TEST_F(CloneFileTest, SaveThenLoadReproducesTheImage) {
  CloneImage saved = PatternImage(11);
  std::vector<std::string> announced;
  FileHeader header = FileHeaderFields(saved, 'N');
  ASSERT_EQ(SaveCloneFile(saved, Path(), header.model, header.version, header.comment,
                          [&](std::string_view s) { announced.emplace_back(s); }),
            0);
  CloneImage loaded;
  ASSERT_EQ(LoadCloneFile(loaded, Path(), kModel, kVersion, 'N',
                          [&](std::string_view s) { announced.emplace_back(s); }),
            0);
  // Equal only because PatternImage is normalized already; SaveCloneFile writes the bytes as they
  // are, while the load normalizes.
  EXPECT_EQ(loaded.bytes, saved.bytes);
  EXPECT_TRUE(loaded.clean);
  EXPECT_EQ(announced, (std::vector<std::string>{"Saving ...", "Loading ..."}));
}

TEST_F(CloneFileTest, AnEditedImageIsSavedCleanedUp) {
  CloneImage edited = PatternImage(3);
  // Channel 1 taken out of use and the transfer flags left set: the clean-up
  // names the first channel in use and clears them.
  SetBit(edited, 7, kChannelAddress);
  ClearBit(edited, 7, kChannelAddress + 16);  // channel 2
  SetBit(edited, 0, kFlagsAddress);
  CloneImage want = edited;
  NormalizeImage(want, kModel);
  // Guards the test itself: if the clean-up changed nothing, the comparison below could not tell a
  // cleaned save from a plain one.
  ASSERT_NE(want.bytes, edited.bytes);
  ASSERT_EQ(SaveEditedImage(edited, Path(), kModel, 'N'), 0);
  const FileHeader header = FileHeaderFields(want, 'N');
  EXPECT_EQ(Get(), CloneFileText(want, header.model, header.version, header.comment));
  // Saved again unchanged, the file is not written: its inode stays.
  struct stat before {};
  ASSERT_EQ(stat(Path().c_str(), &before), 0);
  ASSERT_EQ(SaveEditedImage(edited, Path(), kModel, 'N'), 0);
  struct stat after {};
  ASSERT_EQ(stat(Path().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  // A file changed on disk since is written again, whatever the change.
  const std::string saved = Get();
  // One text is longer, one shorter and one of the same length with another first character, so
  // comparing only sizes or a common start would not be enough.
  for (const std::string& changed :
       {saved + "\r\n", saved.substr(0, saved.size() - 1), "#" + saved.substr(1)}) {
    std::ofstream(Path(), std::ios::binary) << changed;
    ASSERT_EQ(SaveEditedImage(edited, Path(), kModel, 'N'), 0);
    EXPECT_EQ(Get(), saved);
  }
}

TEST_F(CloneFileTest, EveryFormatFaultGives78AndLeavesTheImage) {
  const std::vector<std::string> good = SavedLines(PatternImage(5));
  // Replaces one line of a good file, so that a case fails for that line alone.
  auto with = [&](size_t index, const std::string& line) {
    std::vector<std::string> lines = good;
    lines[index] = line;
    return Joined(lines);
  };
  std::vector<std::string> without_last(good.begin(), good.end() - 1);
  std::string marker_line = good.back();
  struct Case {
    const char* what;
    std::string text;
    char radio_type;
  };
  // The counts are off by one byte each way: 36 characters leave 30 digits, 15 bytes against a
  // count of 16, and 0F announces 15 bytes before 16. "F" is a known letter that differs from "N",
  // while "X" is refused even for "@", which takes every known one. Without the 0x3F0 block the
  // load fails although the target image has a marker, because the loader erases it in its copy
  // first.
  const Case cases[] = {
      {"empty file", "", 'N'},
      {"no block 0x3F0", Joined(without_last), 'N'},
      {"comment of # alone", with(1, "#"), 'N'},
      {"wrong type letter", with(1, "#F" + good[1].substr(2)), 'N'},
      {"unknown type letter", with(1, "#X" + good[1].substr(2)), '@'},
      {"identity in lower case", with(0, "0a1b0001"), 'N'},
      {"identity too long", with(0, "0A1B00010"), 'N'},
      {"no identity line", Joined({good[1], good[2], marker_line}), 'N'},
      {"address not a line start", with(2, "0008" + good[2].substr(4)), 'N'},
      {"address past the image", with(2, "0400" + good[2].substr(4)), 'N'},
      {"count above the data", with(2, good[2].substr(0, 36)), 'N'},
      {"count below the data", with(2, "00000F" + good[2].substr(6)), 'N'},
      {"blank in the address", with(3, "01 0" + good[3].substr(4)), 'N'},
  };
  for (const Case& c : cases) {
    Put(c.text);
    // A successful load sets the flag, so starting from false shows a flag set too early and
    // starting from true one that was cleared.
    for (bool clean : {false, true}) {
      CloneImage image = PatternImage(99);
      image.clean = clean;
      const CloneImage before = image;
      EXPECT_EQ(Load(image, c.radio_type), 78) << c.what;
      EXPECT_TRUE(image.bytes == before.bytes) << c.what;
      EXPECT_EQ(image.clean, clean) << c.what;
    }
  }
}

TEST_F(CloneFileTest, AcceptedVariants) {
  const std::vector<std::string> good = SavedLines(PatternImage(5));
  // The data lines alone, from index 2 on, to be put behind differing headers.
  std::string body = Joined(std::vector<std::string>(good.begin() + 2, good.end()));
  std::string lower = body;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    const char* what;
    std::string text;
    char radio_type;
  };
  // Comment lines are recognised before the identity is looked for, so one may stand first. An
  // empty line is accepted only after the identity, where it is a data line of no bytes; before
  // it, it would be taken for the identity and refused.
  const Case cases[] = {
      {"as written", Joined(good), 'N'},
      {"LF line ends", Joined(good, "\n"), 'N'},
      {"no comment line", good[0] + "\r\n" + body, 'N'},
      {"comments anywhere", "#Nfirst\r\n" + good[0] + "\r\n#N\r\n" + body + "#Nlast\r\n", 'N'},
      {"type letter in lower case", good[0] + "\r\n#n\r\n" + body, 'N'},
      {"empty line after identity", good[0] + "\r\n\r\n" + body, 'N'},
      {"lower-case data digits", good[0] + "\r\n" + lower, 'N'},
      {"last line without line end", Joined(good).substr(0, Joined(good).size() - 2), 'N'},
  };
  for (const Case& c : cases) {
    Put(c.text);
    // Needs no pattern of its own, as the 64 data lines supply every byte.
    CloneImage image;
    EXPECT_EQ(Load(image, c.radio_type), 0) << c.what;
    EXPECT_TRUE(image.bytes == PatternImage(5).bytes) << c.what;
  }
  // A program whose type is "@" or "`" takes any of the six letters.
  for (char program : {'@', '`'}) {
    for (char letter : std::string("NFJL@`")) {
      Put(good[0] + "\r\n#" + letter + "\r\n" + body);
      CloneImage image;
      EXPECT_EQ(Load(image, program), 0) << program << letter;
    }
  }
}

TEST_F(CloneFileTest, PartialFileKeepsTheOtherBytes) {
  const std::vector<std::string> good = SavedLines(PatternImage(5));
  // Only the last block, plus a short line of four bytes at 0x100.
  Put(good[0] + "\r\n" + good[1] + "\r\n010004AABBCCDD\r\n" + good.back() + "\r\n");
  // The file must bring the last block, since the loader erases the marker in its copy before
  // reading. The four-byte line is too short for the quick reading of whole lines and goes through
  // the general one.
  CloneImage image = PatternImage(42);
  const CloneImage before = image;
  ASSERT_EQ(Load(image), 0);
  // Reads one byte beyond the four loaded, to show that the write stops at 0x104.
  EXPECT_EQ(ReadBytes(image, 0x100, 5),
            std::string("\xAA\xBB\xCC\xDD") + ReadBytes(before, 0x104, 1));
  EXPECT_TRUE(ReadBytes(image, 0, 0x100) == ReadBytes(before, 0, 0x100));
  EXPECT_TRUE(ReadBytes(image, 0x104, 0x3F0 - 0x104) == ReadBytes(before, 0x104, 0x3F0 - 0x104));
  EXPECT_EQ(BytesToHex(ReadBytes(image, kMarkerAddress, 8)), kImageMarkerHex);
}

TEST_F(CloneFileTest, ABlankInADataByteIsLeftOut) {
  const std::vector<std::string> good = SavedLines(PatternImage(5));
  // A whole line of 16 bytes, its first byte written "A ".
  Put(good[0] + "\r\n010010A " + std::string(30, '7') + "\r\n" + good.back() + "\r\n");
  CloneImage image = PatternImage(42);
  ASSERT_EQ(Load(image), 0);
  // The line has the 38 characters of a plain one, so its length alone does not keep it from the
  // quick reading. The count still fits, as 32 characters halved make 16, and "A " becomes the
  // byte 0A.
  EXPECT_EQ(BytesToHex(ReadBytes(image, 0x100, 16)), "0A" + std::string(30, '7'));
}

TEST_F(CloneFileTest, BytesPastTheImageEndAreDropped) {
  const std::vector<std::string> good = SavedLines(PatternImage(5));
  // The count 20 is hexadecimal for 32 bytes, matched by 64 digits. The second half, all EE, would
  // land at 0x400 and beyond.
  Put(good[0] + "\r\n03F020" + good.back().substr(6) + std::string(32, 'E') + "\r\n");
  CloneImage image = PatternImage(42);
  ASSERT_EQ(Load(image), 0);
  EXPECT_EQ(ReadBytes(image, 0x3F0, 16), ReadBytes(PatternImage(5), 0x3F0, 16));
}

TEST_F(CloneFileTest, MissingFileGives53AndLeavesTheImage) {
  CloneImage image = PatternImage(7);
  image.clean = true;
  const CloneImage before = image;
  bool announced = false;
  // The open fails before the loader announces anything, hence the check that the sink was not
  // called.
  EXPECT_EQ(LoadCloneFile(image, Path("NONE.CLN"), kModel, kVersion, 'N',
                          [&](std::string_view) { announced = true; }),
            53);
  EXPECT_EQ(image.bytes, before.bytes);
  EXPECT_TRUE(image.clean);
  EXPECT_FALSE(announced);
}

TEST_F(CloneFileTest, NameIsFoundIgnoringCase) {
  Put(Joined(SavedLines(PatternImage(5))), "saved.cln");
  CloneImage image;
  // LoadCloneFile passes the path on unchanged, so the match is made where the file is opened.
  EXPECT_EQ(LoadCloneFile(image, Path("SAVED.CLN"), kModel, kVersion, 'N'), 0);
}

// A save that cannot complete (file-size limit) keeps the old file byte for byte.
TEST_F(CloneFileTest, FailedSaveLeavesTheOldFile) {
  const std::string old = Joined(SavedLines(PatternImage(1)));
  Put(old);
  // The text needs 64 data lines of 40 bytes, 2560 in all, besides its header, so a limit of 512
  // stops the write partway.
  EXPECT_EQ(
      RunWithFileSizeLimit(
          512, [&] { return SaveCloneFile(PatternImage(2), Path(), kModel, kVersion, "Nname"); }),
      kErrFileSizeLimit);
  EXPECT_EQ(Get(), old);
  // One entry means that the failed save left no partial file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(SaveCloneFile(PatternImage(2), Path("nodir/X.CLN"), kModel, kVersion, ""),
            kErrPathNotFound);
}

}  // namespace
}  // namespace lmr
