#pragma once
// The library configuration file: the first line that begins with "DbgMask="
// and a hexadecimal value holds the mask (Repository/Dbg/DbgMaskText.h);
// without one the mask is 0.

#define ZEP_CONFIG_FILE_PATH "/etc/zephrinhd.conf"

// Reads the mask from ZEP_CONFIG_FILE_PATH; false only for a null pointer.
bool GetZephrinDbgMask(unsigned int *pMask_UL);

// The same reading from another file (the test suites use it so that they do
// not depend on the machine's /etc).
bool GetZephrinDbgMaskFromFile(const char *pPath_c, unsigned int *pMask_UL);
