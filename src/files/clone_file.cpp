#include "files/clone_file.h"

#include "image/conversions.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lmr {

namespace {

constexpr int kLineBytes = 16;

// Characters from..from+count of line, or fewer when the line is shorter.
std::string_view Field(std::string_view line, size_t from, size_t count = std::string_view::npos) {
  return from < line.size() ? line.substr(from, count) : std::string_view();
}

bool TypeLetterAccepted(std::string_view line, char radio_type) {
  if (line.size() < 2) return false;
  const char letter = AsciiUpper(line[1]);
  if (std::string_view("NFJL@`").find(letter) == std::string_view::npos) return false;
  if (radio_type == '@' || radio_type == '`') return true;
  return AsciiUpper(radio_type) == letter;
}

// Applies one data line to the image; false when the line is malformed.
bool TakeDataLine(CloneImage& image, std::string_view line) {
  // The common line, plain digits for the address, the count and a whole
  // line of bytes, reads in one go.
  uint8_t whole[2 + 1 + kLineBytes];
  if (line.size() == 2 * sizeof whole && PlainHexToBytesInto(line, whole) == sizeof whole &&
      whole[2] == kLineBytes) {
    const int address = whole[0] << 8 | whole[1];
    if (!IsLineAddress(address)) return false;
    WriteBytes(image, address,
               std::string_view(reinterpret_cast<const char*>(whole + 3), kLineBytes));
    return true;
  }
  const int address = static_cast<int>(HexValueUnsigned(Field(line, 0, 4)));
  const uint32_t count = HexValueUnsigned(Field(line, 4, 2));  // two digits: at most 255
  const std::string_view hex = Field(line, 6);
  if (hex.size() / 2 != count || !IsLineAddress(address)) return false;
  uint8_t data[255];
  HexToBytesInto(hex, data);
  WriteBytes(image, address, std::string_view(reinterpret_cast<const char*>(data), count));
  return true;
}

// The next line of text from at, without its line end (LF, or CR LF); false
// when none is left. The last line may lack its line end. Unlike outside
// text (platform/text.h), a lone CR ends no line of a clone file: it makes
// the line malformed, as it always has.
bool NextFileLine(std::string_view text, size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace

int LoadCloneFile(CloneImage& image, const std::string& path, std::string_view model_code,
                  std::string_view model_version, char radio_type, const StatusSink& announce) {
  File file;
  if (int err = OpenForReading(path, kCloneFileCap, file)) return err;
  return LoadOpenCloneFile(image, file, model_code, model_version, radio_type, announce);
}

int LoadOpenCloneFile(CloneImage& image, File& file, std::string_view model_code,
                      std::string_view model_version, char radio_type, const StatusSink& announce) {
  if (announce) announce("Loading ...");
  std::string text;
  int result = ReadToEnd(file, text);
  // The file goes into a copy; the image changes only when all of it was accepted.
  CloneImage loaded = image;
  EraseMarker(loaded);
  bool header_seen = false;
  size_t at = 0;
  std::string_view line;
  while (result == kErrNone && NextFileLine(text, at, line)) {
    if (!line.empty() && line[0] == '#') {
      if (!TypeLetterAccepted(line, radio_type)) result = kErrCloneFileInvalid;
    } else if (!header_seen) {
      if (line.size() != model_code.size() + model_version.size() ||
          !line.starts_with(model_code) || !line.ends_with(model_version)) {
        result = kErrCloneFileInvalid;
      }
      header_seen = true;
    } else if (!TakeDataLine(loaded, line)) {
      result = kErrCloneFileInvalid;
    }
  }
  if (!ImageIsValid(loaded, model_code)) result = kErrCloneFileInvalid;
  if (result != kErrNone) return result;
  NormalizeImage(loaded, model_code);
  loaded.clean = true;
  image = loaded;
  return kErrNone;
}

std::string CloneFileText(const CloneImage& image, std::string_view model_code,
                          std::string_view model_version, std::string_view comment) {
  std::string text;
  text.reserve(2400);
  text.append(model_code).append(model_version).append("\r\n");
  if (!comment.empty()) text.append("#").append(comment).append("\r\n");
  int address = 0;
  do {
    // Address, count, data and line end, put together and added at once.
    char line[4 + 2 + 2 * kLineBytes + 2];
    const char where[2] = {static_cast<char>(address >> 8), static_cast<char>(address & 0xFF)};
    char* end = BytesToHexInto(std::string_view(where, 2), line);
    *end++ = '1';
    *end++ = '0';
    end = BytesToHexInto(ViewBytes(image, address, kLineBytes), end);
    *end++ = '\r';
    *end++ = '\n';
    text.append(line, static_cast<size_t>(end - line));
  } while (NextLineAddress(address));
  return text;
}

namespace {

int WriteCloneText(const std::string& path, std::string_view text, const StatusSink& announce) {
  if (announce) announce("Saving ...");
  return WriteFileAtomically(path, text);
}

}  // namespace

int SaveCloneFile(const CloneImage& image, const std::string& path, std::string_view model_code,
                  std::string_view model_version, std::string_view comment,
                  const StatusSink& announce) {
  return WriteCloneText(path, CloneFileText(image, model_code, model_version, comment), announce);
}

int SaveEditedImage(const CloneImage& image, const std::string& path, std::string_view model_code,
                    char radio_type, const StatusSink& announce) {
  CloneImage clean = image;
  NormalizeImage(clean, model_code);
  const FileHeader header = FileHeaderFields(clean, radio_type);
  const std::string text = CloneFileText(clean, header.model, header.version, header.comment);
  // A file that holds the image already is left as it is.
  if (FileHolds(path, text)) return kErrNone;
  return WriteCloneText(path, text, announce);
}

}  // namespace lmr
