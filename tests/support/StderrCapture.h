#pragma once
// Captures what the code under test writes to file descriptor 2.

#include <cstdio>
#include <string>
#include <unistd.h>

class StderrCapture {
public:
  StderrCapture() {
    fflush(stderr);
    mpFile = tmpfile();
    mSaved_i = dup(STDERR_FILENO);
    dup2(fileno(mpFile), STDERR_FILENO);
  }
  ~StderrCapture() { Restore(); }

  // Stops capturing and returns everything written meanwhile.
  std::string Take() {
    Restore();
    std::string Text;
    if (!mpFile)
      return Text;
    rewind(mpFile);
    char pBuffer_c[4096];
    size_t Read_sz;
    while ((Read_sz = fread(pBuffer_c, 1, sizeof(pBuffer_c), mpFile)) > 0)
      Text.append(pBuffer_c, Read_sz);
    fclose(mpFile);
    mpFile = nullptr;
    return Text;
  }

private:
  void Restore() {
    if (mSaved_i >= 0) {
      fflush(stderr);
      dup2(mSaved_i, STDERR_FILENO);
      close(mSaved_i);
      mSaved_i = -1;
    }
  }
  FILE *mpFile = nullptr;
  int mSaved_i = -1;
};
