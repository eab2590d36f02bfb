// The line writers of the fixture: a named line, a variadic one whose format
// a caller gives, and the error text a scope writes back.
void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c, unsigned Line_UL,
               const char *pFormat_c, ...);
int SaveErrorMessage(const char *pFormat_c, ...);
#define DBG_ERR(Format) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "**ERR: " Format)
#define DBG_INFO(Format, ...) TraceLine("ZEP", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__, "==INFO: " Format, ##__VA_ARGS__)
// A frame whose body writes the lines its expansions never see.
#define FRAME_END                                                                                                      \
  }                                                                                                                    \
  catch (...) {                                                                                                        \
    DBG_ERR("Unknown exception caught");                                                                               \
  }
