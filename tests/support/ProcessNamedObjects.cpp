// Every test process runs in a simulated host of its own: when no namespace
// is given (ZEPHRINHD_SIM_NS), it takes "p<process id>" before the library
// loads, so the library's machine-wide named objects (its library,
// firmware-upgrade and firmware-protection mutexes) and anything a case
// makes outside a namespace of its own live there. Test cases run in
// parallel, and a firmware upgrade in one case would otherwise make another
// case's open answer "a firmware upgrade is in progress". Forked children and
// programs a case starts inherit the namespace. The namespace's files are
// removed when the process that chose it exits. CTest starts the programs
// through test_namespace.sh, which chooses the same name before the program
// loads the library.

#include "sim/core/SimNamedObjects.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

std::string *gpNamespace = nullptr;
pid_t gOwner = 0;

void RemoveProcessNamespace() {
  if (getpid() != gOwner || gpNamespace == nullptr)
    return;
  SimNamedObjects_NS::RemoveObjects(gpNamespace->c_str());
  // The simulator's state of the namespace, with its buffer files.
  const std::string State = std::string(SimNamedObjects_NS::STATE_PREFIX_c) + *gpNamespace;
  DIR *pDir_X = opendir(SimNamedObjects_NS::SHM_DIRECTORY_c);
  if (pDir_X == nullptr)
    return;
  while (dirent *pEntry_X = readdir(pDir_X)) {
    if (pEntry_X->d_name == State ||
        std::strncmp(pEntry_X->d_name, (State + ".").c_str(), State.size() + 1) == 0)
      unlinkat(dirfd(pDir_X), pEntry_X->d_name, 0);
  }
  closedir(pDir_X);
}

struct CProcessNamespace {
  CProcessNamespace() {
    const std::string Mine = SimNamedObjects_NS::TestRunPrefix() + "p" + std::to_string(getpid());
    const char *pGiven_c = std::getenv("ZEPHRINHD_SIM_NS");
    // A namespace given by whoever started the process stays theirs, but for
    // this process's own one, chosen for it before it started
    // (test_namespace.sh): this process removes it too.
    if (pGiven_c != nullptr && *pGiven_c != '\0' && Mine != pGiven_c)
      return;
    gpNamespace = new std::string(Mine);
    setenv("ZEPHRINHD_SIM_NS", gpNamespace->c_str(), 1);
    gOwner = getpid();
    std::atexit(RemoveProcessNamespace);
  }
} gProcessNamespace;

} // namespace
