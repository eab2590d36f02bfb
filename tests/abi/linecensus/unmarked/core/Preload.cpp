// A function of an operation's name that writes a line unmarked, and a
// constructor marked as an operation.

void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);

unsigned Preload() {
  TraceLine("ZEP", ZEP_REPORTED_FUNCTION, "Preload.cpp", 8, "**ERR: Impossible to add DMA Request");
  return 3;
}

class COpen {
public:
  COpen();
};

COpen::COpen() {
  ZEP_OPERATION;
  TraceLine("ZEP", ZEP_REPORTED_FUNCTION, "Preload.cpp", 18, "--> Entering");
}
