#pragma once
// The fixture's line-writing macros, as the library's: one names the file's
// own source, the other the source it is given.

void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);

#define FIX_ERROR(Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "**ERR: " Format)
#define ZEP_ERROR_AS(Source, Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, (Source), __LINE__, "**ERR: " Format)
