// The public header compiles as C++ too.
#include <ZephrinHD.h>
#include <cstdio>

int main() {
  std::printf("ZephrinHD SDK %s (C++)\n", ZEPHRINHD_VERSION_TEXT);
  return 0;
}
