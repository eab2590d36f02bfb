// The system block on Linux: uname(2), /proc/modules, /sys/module and the
// dkms tree of the running kernel, the SDK libraries' links.

#include "system.h"

#include "ZephrinHD.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits.h>
#include <sstream>
#include <stdexcept>
#include <sys/utsname.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A missing file and an empty one both give an empty string, so the caller cannot tell them apart.
std::string first_line(const std::string &path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line))
    return {};
  return line;
}

// If the module list cannot be opened, the loop never runs and the module counts as not loaded.
bool module_loaded(const std::string &module, const std::string &root) {
  std::ifstream modules(root + "/proc/modules");
  std::string line;
  while (std::getline(modules, line)) {
    std::istringstream fields(line);
    std::string name;
    // The whole first field: "kavra_quarla" is not "kavra_quarla_test".
    if (fields >> name && name == module)
      return true;
  }
  return false;
}

// The "version=" entry of a module file's information section: entries are
// texts "key=value" ended by a zero byte.
std::string module_file_version(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  // The whole file is read in binary, because the entry may lie anywhere among zero bytes.
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  static const std::string key("version=");
  for (std::size_t at = content.find(key); at != std::string::npos; at = content.find(key, at + 1)) {
    // A match counts only at the start of an entry, that is at offset 0 or right after a zero
    // byte. In "srcversion=1A" the key is found at offset 3, after a 'c', and is passed over.
    if (at != 0 && content[at - 1] != '\0')
      continue; // "srcversion=" and the like
    std::size_t begin = at + key.size();
    std::size_t end = content.find('\0', begin);
    if (end == std::string::npos)
      break;
    return content.substr(begin, end - begin);
  }
  return {};
}

// Empty on failure, which makes get_driver_version() skip the dkms tree.
std::string kernel_release() {
  struct utsname names;
  if (uname(&names) != 0)
    return {};
  return names.release;
}

} // namespace

std::string get_operating_system() {
  struct utsname names;
  // The fallback is also a key of zephrin_dll_list, so the libraries are still looked up when
  // uname() fails.
  if (uname(&names) != 0 || names.sysname[0] == '\0')
    return "Linux";
  return names.sysname;
}

std::string get_operating_system_version() {
  struct utsname names;
  if (uname(&names) != 0 || names.release[0] == '\0' || names.version[0] == '\0')
    return {};
  return std::string(names.release) + " " + names.version;
}

std::string get_kavra_quarla_driver_name() { return "kavra_quarla"; }
std::string get_zento_brenna_driver_name() { return "zento_brenna"; }
std::string get_kavra_gwy_driver_name() { return "kavra_gwy"; }

std::string get_driver_version(const std::string &module) { return get_driver_version(module, ""); }

std::string get_driver_version(const std::string &module, const std::string &root) {
  // A loaded module takes precedence over a file on disk. If it has no version file the result is
  // empty, and the dkms tree is not tried.
  if (module_loaded(module, root))
    return first_line(root + "/sys/module/" + module + "/version");
  std::string file_name = module;
  // The file name is spelled with hyphens where the module name has underscores: "kavra_quarla" is
  // searched as "kavra-quarla.ko".
  for (char &c : file_name)
    if (c == '_')
      c = '-';
  file_name += ".ko";
  const std::string release = kernel_release();
  if (!release.empty()) {
    std::error_code error;
    fs::path tree = fs::path(root + "/usr/lib/modules") / release / "updates" / "dkms";
    // With the error_code overloads a missing tree yields the end iterator instead of an
    // exception, so the loop is skipped and "Not found" is returned. A failed increment ends the
    // walk the same way.
    for (fs::recursive_directory_iterator it(tree, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      if (it->path().filename() == file_name && it->is_regular_file(error))
        return module_file_version(it->path());
    }
  }
  return "Not found";
}

std::vector<std::string> get_dll_search_paths() {
  std::vector<std::string> paths;
  std::error_code error;
  // Every entry in this list ends in a slash, as callers append the file name directly. An
  // unreadable current directory is left out.
  fs::path current = fs::current_path(error);
  if (!error)
    paths.push_back(current.string() + "/");
  // Where the core library this program runs with was loaded from.
  Dl_info loaded;
  // dladdr() maps the address of a library function to the object file that contains it. That name
  // can be relative, so it is made absolute before its directory is taken.
  if (dladdr(reinterpret_cast<void *>(&ZEP_GetBoardModel), &loaded) != 0 && loaded.dli_fname) {
    fs::path directory = fs::absolute(fs::path(loaded.dli_fname), error).parent_path();
    if (!error) {
      std::string text = directory.string() + "/";
      if (paths.empty() || paths.front() != text)
        paths.push_back(text);
    }
  }
  paths.push_back("/usr/lib/");
  return paths;
}

std::string get_path_from_symlink(const std::string &path) {
  char target[PATH_MAX];
  // readlink() writes no terminating zero, so the string below is built from the returned length.
  ssize_t length = readlink(path.c_str(), target, sizeof target);
  if (length < 0)
    throw std::runtime_error(std::string("readlink() failed: ") + std::strerror(errno));
  return std::string(target, static_cast<std::size_t>(length));
}

std::string get_dll_file_version(const std::string &path) {
  try {
    std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string first = get_path_from_symlink(path);
    // A relative target is resolved against the directory of the first link, an absolute one is
    // used as it is. With libzephrinhd.so -> libzephrinhd.so.2 -> libzephrinhd.so.2.1.0 the second
    // read gives "libzephrinhd.so.2.1.0", and the result is "2.1.0".
    const std::string second = get_path_from_symlink(!first.empty() && first[0] == '/' ? first : directory + first);
    std::size_t so = second.find(".so.");
    if (so == std::string::npos)
      throw std::runtime_error("no version in the name " + second);
    return second.substr(so + 4);
  } catch (const std::exception &error) {
    // The failure is returned as text and ends up in the version field, so callers must not parse
    // that field as a number.
    return "Failed to retrieve file version information from " + path + " symlink. " + error.what();
  }
}
