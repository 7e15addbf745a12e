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
  char letter = ToUpper(line.substr(1, 1))[0];
  if (std::string_view("NFJL@`").find(letter) == std::string_view::npos) return false;
  if (radio_type == '@' || radio_type == '`') return true;
  return ToUpper(std::string(1, radio_type))[0] == letter;
}

// Applies one data line to the image; false when the line is malformed.
bool TakeDataLine(CloneImage& image, std::string_view line) {
  int address = static_cast<int>(HexValueUnsigned(Field(line, 0, 4)));
  uint32_t count = HexValueUnsigned(Field(line, 4, 2));
  std::string data = HexToBytes(Field(line, 6));
  if (data.size() != count || !IsLineAddress(address)) return false;
  WriteBytes(image, address, data);
  return true;
}

}  // namespace

int LoadCloneFile(CloneImage& image, const std::string& path, std::string_view model_code,
                  std::string_view model_version, char radio_type, const StatusSink& announce) {
  File file;
  if (int err = OpenForReading(path, kCloneFileCap, file)) return err;
  if (announce) announce("Loading ...");
  // The file goes into a copy; the image changes only when all of it was accepted.
  CloneImage loaded = image;
  EraseMarker(loaded);
  const std::string identity = std::string(model_code) + std::string(model_version);
  bool header_seen = false;
  int result = kErrNone;
  std::string line;
  bool eof = false;
  while (result == kErrNone) {
    result = ReadLine(file, line, eof);
    if (result != kErrNone || eof) break;
    if (!line.empty() && line[0] == '#') {
      if (!TypeLetterAccepted(line, radio_type)) result = kErrCloneFileInvalid;
    } else if (!header_seen) {
      if (line != identity) result = kErrCloneFileInvalid;
      header_seen = true;
    } else if (!TakeDataLine(loaded, line)) {
      result = kErrCloneFileInvalid;
    }
  }
  CloseFile(file);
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
    const char where[2] = {static_cast<char>(address >> 8), static_cast<char>(address & 0xFF)};
    AppendHex(text, std::string_view(where, 2));
    text.append("10");
    AppendHex(text, ViewBytes(image, address, kLineBytes));
    text.append("\r\n");
  } while (NextLineAddress(address));
  return text;
}

int SaveCloneFile(const CloneImage& image, const std::string& path, std::string_view model_code,
                  std::string_view model_version, std::string_view comment,
                  const StatusSink& announce) {
  if (announce) announce("Saving ...");
  return WriteFileAtomically(path, CloneFileText(image, model_code, model_version, comment));
}

int SaveEditedImage(const CloneImage& image, const std::string& path, std::string_view model_code,
                    char radio_type, const StatusSink& announce) {
  CloneImage clean = image;
  NormalizeImage(clean, model_code);
  const FileHeader header = FileHeaderFields(clean, radio_type);
  // A file that holds the image already is left as it is.
  std::string now;
  if (ReadWholeFile(path, now) == kErrNone &&
      now == CloneFileText(clean, header.model, header.version, header.comment)) {
    return kErrNone;
  }
  return SaveCloneFile(clean, path, header.model, header.version, header.comment, announce);
}

}  // namespace lmr
