// The line writers of the fixture: one names the operation running, one the
// name it is given.
#define ZEP_SRCFILE "Plan.cpp"
void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);
#define DBG_ERR(Format, ...) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "**ERR: " Format, ##__VA_ARGS__)
#define DBG_ERR_AS(Name, Format) TraceLine("ZEP", Name, ZEP_SRCFILE, __LINE__, "**ERR: " Format)

unsigned Refuse(const char *pCaller_c = __builtin_FUNCTION());
