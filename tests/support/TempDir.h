/*
 * Creates a uniquely named directory, writes whole files into it and deletes the tree on
 * destruction.
 */
#pragma once
// A private directory under /tmp, removed with its content.

#include <cstdlib>
#include <fstream>
#include <string>

class TempDir {
public:
  TempDir() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pTemplate_c[] = "/tmp/zephrinhd-test-XXXXXX";
    const char *pPath_c = mkdtemp(pTemplate_c);
    mPath = pPath_c ? pPath_c : "";
  }
  ~TempDir() {
    if (!mPath.empty())
      std::system(("rm -rf '" + mPath + "'").c_str());
  }
  const std::string &Path() const { return mPath; }
  std::string Write(const std::string &Name, const std::string &Content) const {
    std::string Path = mPath + "/" + Name;
    // The temporary stream closes at the semicolon, flushing Content before the path is returned.
    std::ofstream(Path, std::ios::binary) << Content;
    return Path;
  }

private:
  std::string mPath;
};
