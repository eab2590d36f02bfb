// The entering and exiting lines of the fixture.
void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);
#define DBG_ENTER(Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "--> Entering " Format)
#define DBG_EXIT(Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "<-- Exiting " Format)
