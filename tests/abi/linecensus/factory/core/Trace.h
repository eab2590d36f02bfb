// The line writer of the fixture: it names the operation running.
void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);
#define DBG_ERR(Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "**ERR: " Format)
