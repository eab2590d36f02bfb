// The line writers of the fixture: one names the file the compiler reads,
// one the source it is given.
void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);
#define DBG_ERR(Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "**ERR: " Format)
#define DBG_ERR_AS(Source, Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, Source, __LINE__, "**ERR: " Format)
