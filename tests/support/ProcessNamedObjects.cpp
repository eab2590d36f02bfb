// Every test process keeps the library's machine-wide named objects (its
// library, firmware-upgrade and firmware-protection mutexes) under a prefix of
// its own: the run's prefix followed by the process id. Test cases run in
// parallel, and a firmware upgrade in one case would otherwise make another
// case's open answer "a firmware upgrade is in progress". Forked children
// share their parent's objects; programs a case starts inherit the prefix.
// The objects are removed when the process that chose the prefix exits.

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

const char PREFIX_VARIABLE_c[] = "ZEPHRINHD_SIM_SHM_PREFIX";
// Set once a process has chosen the prefix, so that a test program another
// case starts keeps it.
const char CHOSEN_VARIABLE_c[] = "ZEPHRINHD_TEST_PROCESS_PREFIX";

std::string *gpPrefix = nullptr;
pid_t gOwner = 0;

void RemoveProcessObjects() {
  if (getpid() != gOwner || gpPrefix == nullptr)
    return;
  DIR *pDir_X = opendir("/dev/shm");
  if (pDir_X == nullptr)
    return;
  while (dirent *pEntry_X = readdir(pDir_X)) {
    if (std::strncmp(pEntry_X->d_name, gpPrefix->c_str(), gpPrefix->size()) == 0)
      unlinkat(dirfd(pDir_X), pEntry_X->d_name, 0);
  }
  closedir(pDir_X);
}

struct CProcessPrefix {
  CProcessPrefix() {
    const char *pRun_c = std::getenv(PREFIX_VARIABLE_c);
    if (pRun_c == nullptr || *pRun_c == '\0' || std::getenv(CHOSEN_VARIABLE_c) != nullptr)
      return;
    gpPrefix = new std::string(std::string(pRun_c) + std::to_string(getpid()) + "-");
    setenv(PREFIX_VARIABLE_c, gpPrefix->c_str(), 1);
    setenv(CHOSEN_VARIABLE_c, "1", 1);
    gOwner = getpid();
    std::atexit(RemoveProcessObjects);
  }
} gProcessPrefix;

} // namespace
