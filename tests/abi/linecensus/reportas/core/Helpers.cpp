// Helpers that give their lines the name of an operation they are not.

void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);

// Named by a literal.
void BlackPicture() {
  ZEP_REPORT_AS("Preload");
  TraceLine("ZEP", ZEP_REPORTED_FUNCTION, "Helpers.cpp", 10, "**ERR: Unable to allocate memory");
}

// Named by what its caller passes.
void Report(const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  TraceLine("ZEP", ZEP_REPORTED_FUNCTION, "Helpers.cpp", 16, "**ERR: Impossible to add DMA Request");
}

void Fill() { Report("Preload"); }

// An operation and its own name: sound either way.
unsigned Open() {
  ZEP_OPERATION;
  Report(__func__);
  return 0;
}
