// Clone files: an identity line, optional "#" comment lines and 64 hex data
// lines of 16 bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "image/clone_image.h"
#include "platform/files.h"

namespace lmr {

using StatusSink = std::function<void(std::string_view)>;

// Loads path into the image. On any failure the image (and its clean flag) is
// left exactly as it was. announce, when set, is told "Loading ..." once the
// file is open. Returns 0 or the error number (78 for an invalid file).
int LoadCloneFile(CloneImage& image, const std::string& path, std::string_view model_code,
                  std::string_view model_version, char radio_type, const StatusSink& announce = {});
// The same for a file opened for reading within kCloneFileCap; reads and
// closes it.
int LoadOpenCloneFile(CloneImage& image, File& file, std::string_view model_code,
                      std::string_view model_version, char radio_type,
                      const StatusSink& announce = {});

// Writes the whole image atomically (the old file survives any failure).
// An empty comment writes no comment line.
int SaveCloneFile(const CloneImage& image, const std::string& path, std::string_view model_code,
                  std::string_view model_version, std::string_view comment,
                  const StatusSink& announce = {});

// Saves an image the program edited: the clean-up every save and send
// applies (NormalizeImage: model code, marker, name text, the first channel
// in use, the transfer flags) first, then the file with the header the
// image gives; a file that holds exactly that already is not written again.
// Backups and read-backs, which keep the radio's bytes as they came, use
// SaveCloneFile.
int SaveEditedImage(const CloneImage& image, const std::string& path, std::string_view model_code,
                    char radio_type, const StatusSink& announce = {});

// The file text SaveCloneFile writes.
std::string CloneFileText(const CloneImage& image, std::string_view model_code,
                          std::string_view model_version, std::string_view comment);

}  // namespace lmr
