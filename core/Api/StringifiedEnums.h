#pragma once
// The public enumerations as the library exports them: each with its pair of
// name functions, over the foundation's name tables.

#include "Repository/Enums/EnumNames.h"

namespace Trelvane {

// Every public enumeration with its exported pair, for whoever walks them all.
struct EnumNameFunctions {
  const EnumTable *pTable_X;
  const char *pBaseName_c;
  const char *(*pToString)(uint32_t);
  const char *(*pToPrettyString)(uint32_t);
  int32_t CountMember_i; // the count member as the public header declares it
};
extern const EnumNameFunctions GL_PublicEnums_X[NB_PUBLIC_ENUMERATIONS];

} // namespace Trelvane
