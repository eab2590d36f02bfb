// The same function marked: the helper's line names Open.

void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);

static unsigned CheckSize(unsigned Size_UL) {
  if (Size_UL == 0)
    TraceLine("ZEP", ZEP_REPORTED_FUNCTION, "Open.cpp", 9, "**ERR: Invalid size");
  return Size_UL == 0 ? 6 : 0;
}

unsigned Open(unsigned Size_UL) {
  ZEP_OPERATION;
  return CheckSize(Size_UL);
}
