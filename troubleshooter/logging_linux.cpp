// Where the debug masks are stored: the libraries' configuration file and the
// module option files. A file is rewritten whole into a temporary file next to
// it, flushed to disk and renamed over it, so that a failure or a crash never
// leaves half a file; every line the program does not change is kept as it
// was, final newline included.

#include "logging.h"

#include "Repository/Dbg/DbgMaskText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Trelvane::TroubleShooter::Logging {

namespace {

const char kOpenFailure[] = "Cannot open config file";

bool read_text(const std::string &path, std::string &text) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

std::string join_lines(const std::vector<std::string> &lines, bool final_newline) {
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0)
      text += '\n';
    text += lines[k];
  }
  if (final_newline && !lines.empty())
    text += '\n';
  return text;
}

// The mask of a key number ("0x..." or bare digits) by the one reading of
// the key; too many digits are refused rather than cut.
unsigned key_value(const std::string &number) {
  Trelvane::Dbg::DbgMaskKey key = Trelvane::Dbg::FindDbgMaskKey("DbgMask=" + number);
  if (!key.in_range)
    throw std::out_of_range("stoul"); // the text of the standard conversion's refusal
  return key.value;
}

// Writes text to path through a temporary file in the same directory: the
// new content is complete on disk before it takes the name. The file keeps
// its permission bits; a new one gets 0644. Throws failure_text.
void replace_file(const std::string &path, const std::string &text, const std::string &failure_text) {
  const fs::path target(path);
  const std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string temporary = directory + "/." + target.filename().string() + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0)
    throw std::runtime_error(failure_text);
  struct stat existing;
  mode_t mode = (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ? (existing.st_mode & 07777) : 0644;
  bool written = fchmod(fd, mode) == 0;
  std::size_t done = 0;
  while (written && done < text.size()) {
    ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    written = count > 0;
    if (written)
      done += static_cast<std::size_t>(count);
  }
  written = written && fsync(fd) == 0;
  written = (close(fd) == 0) && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    throw std::runtime_error(failure_text);
  }
  // The new name on disk too: the directory's entry is what a reboot sees.
  int directory_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd >= 0) {
    fsync(directory_fd);
    close(directory_fd);
  }
}

// The option files considered: regular files directly in the directory whose
// name ends in ".conf" (the files the module loader reads), by name. Links
// are not followed: a link may lead out of the directory, and renaming over
// it would replace the link, not its file.
std::vector<fs::path> option_files(const std::string &directory) {
  std::vector<fs::path> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(directory)) {
    std::error_code error;
    if (entry.path().extension() == ".conf" && fs::is_regular_file(entry.symlink_status(error)))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

std::string get_driver_name(Driver driver) {
  switch (driver) {
  case Driver::KAVRA: return "kavra-quarla";
  case Driver::ZENTO: return "zento-brenna";
  }
  throw std::runtime_error("Unknown driver");
}

std::regex get_driver_debug_regex(Driver driver) {
  // The module's name as a whole word: "xkavra-quarla" names another module.
  switch (driver) {
  case Driver::KAVRA: return std::regex(R"((^|\s)kavra[-_]quarla\s+DbgMask=(0x[0-9A-Fa-f]+))");
  case Driver::ZENTO: return std::regex(R"((^|\s)zento[-_]brenna\s+DbgMask=(0x[0-9A-Fa-f]+))");
  }
  throw std::runtime_error("Unknown driver");
}

std::string mask_to_string(unsigned mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", mask);
  return text;
}

unsigned read_api_debug_mask(const Files &files) {
  std::error_code error;
  fs::file_status status = fs::status(files.config_file, error);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none)
    return 0;
  std::string text;
  if (!read_text(files.config_file, text))
    throw std::runtime_error(kOpenFailure);
  Trelvane::Dbg::DbgMaskKey key = Trelvane::Dbg::FindDbgMaskKeyInText(text);
  if (!key.found)
    return 0;
  if (!key.in_range)
    throw std::out_of_range("stoul");
  return key.value;
}

void write_api_debug_mask(unsigned mask, const Files &files) {
  std::string text;
  std::error_code error;
  if (fs::exists(fs::status(files.config_file, error)) && !read_text(files.config_file, text))
    throw std::runtime_error(kOpenFailure);
  // A new file holds the one key line, without a final newline.
  const bool final_newline = !text.empty() && text.back() == '\n';
  std::vector<std::string> lines = split_lines(text);
  bool replaced = false;
  for (std::string &line : lines) {
    Trelvane::Dbg::DbgMaskKey key = Trelvane::Dbg::FindDbgMaskKey(line);
    if (!key.found)
      continue;
    line.replace(key.number_begin, key.number_end - key.number_begin, mask_to_string(mask));
    replaced = true;
  }
  if (!replaced)
    lines.push_back("DbgMask=" + mask_to_string(mask));
  replace_file(files.config_file, join_lines(lines, final_newline), kOpenFailure);
}

unsigned read_driver_debug_mask(Driver driver, const Files &files) {
  const std::regex expression = get_driver_debug_regex(driver);
  for (const fs::path &path : option_files(files.modprobe_dir)) {
    std::string text;
    if (!read_text(path.string(), text))
      throw std::runtime_error(std::string(kOpenFailure) + ": " + path.string());
    for (const std::string &line : split_lines(text)) {
      std::smatch match;
      if (std::regex_search(line, match, expression))
        return key_value(match[2].str());
    }
  }
  return 0;
}

void write_driver_debug_mask(Driver driver, unsigned mask, const Files &files) {
  const std::regex expression = get_driver_debug_regex(driver);
  const std::regex number("DbgMask=0x[0-9A-Fa-f]+");
  const std::string replacement = "DbgMask=" + mask_to_string(mask);
  for (const fs::path &path : option_files(files.modprobe_dir)) {
    std::string text;
    if (!read_text(path.string(), text))
      throw std::runtime_error(std::string(kOpenFailure) + ": " + path.string());
    std::vector<std::string> lines = split_lines(text);
    bool target = false;
    for (std::string &line : lines) {
      if (!std::regex_search(line, expression))
        continue;
      line = std::regex_replace(line, number, replacement);
      target = true;
    }
    if (target) {
      replace_file(path.string(), join_lines(lines, text.back() == '\n'),
                   std::string(kOpenFailure) + ": " + path.string());
      return;
    }
  }
  // No file names the module yet: its own file gets the option line, after
  // whatever other lines it already holds.
  const std::string name = get_driver_name(driver);
  const std::string path = files.modprobe_dir + "/" + name + ".conf";
  const std::string failure = std::string(kOpenFailure) + ": " + path;
  std::string text;
  std::error_code error;
  fs::file_status status = fs::symlink_status(path, error);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status) || !read_text(path, text))
      throw std::runtime_error(failure);
  }
  // A new file holds the one option line, without a final newline.
  const bool final_newline = !text.empty() && text.back() == '\n';
  std::vector<std::string> lines = split_lines(text);
  lines.push_back("options " + name + " DbgMask=" + mask_to_string(mask));
  replace_file(path, join_lines(lines, final_newline), failure);
}

} // namespace Trelvane::TroubleShooter::Logging
