// zephrinhd-sim COMMAND [ARGS]: runs a program against simulated boards.
//
// Sets LD_PRELOAD to the simulator library (after the ASan runtime when the
// simulator was built with it), a default board set when neither
// ZEPHRINHD_SIM_BOARDS nor ZEPHRINHD_SIM_CONFIG is given, and a namespace of
// its own when ZEPHRINHD_SIM_NS is not set (removed when the program ends,
// with every named object the libraries made in it). The program ends with
// the launcher, whatever ends the launcher (its parent-death signal); the
// launcher exits with the program's status.

#include "sim/core/SimState.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One board of every driver the simulator serves, every transmit channel
// looped back to the receive channel of its number; two QuarlK capture
// boards, receive-only as the board is. No multi-board switch: a switch
// only exists on a two-device QuarlF card, and a lone one would be taken as
// a QuarlF board whose devices are missing.
constexpr const char *DEFAULT_BOARDS =
    "quarla:loopback=1,quarlk:tx=0,quarlk:tx=0,quarlc:loopback=1,quarlma:loopback=1,quarle:loopback=1,quarlf:loopback=1,"
    "quarlmb:loopback=1,quarlf-hmi:loopback=1,quarlf-asisdi:loopback=1,quarlg:loopback=1,"
    "brenna-dp:loopback=1,brenna-hmi:loopback=1,brennb:loopback=1,gwy";

volatile pid_t GL_Child = 0;

// The program ends with the launcher's own termination requests, so that the
// launcher can still remove its namespace.
void ForwardSignal(int Signal_i) {
  if (GL_Child > 0)
    kill(GL_Child, Signal_i);
}

bool IsFile(const std::string &Path) {
  struct stat Stat_X;
  return stat(Path.c_str(), &Stat_X) == 0 && S_ISREG(Stat_X.st_mode);
}

// The simulator library: ZEPHRINHD_SIM_LIBRARY, else next to the installed
// launcher, else the one of the build tree.
std::string FindLibrary() {
  if (const char *pPath_c = getenv("ZEPHRINHD_SIM_LIBRARY"))
    return pPath_c;
  char pSelf_c[PATH_MAX] = {};
  ssize_t Length_sz = readlink("/proc/self/exe", pSelf_c, sizeof(pSelf_c) - 1);
  if (Length_sz > 0) {
    std::string Dir(pSelf_c, static_cast<size_t>(Length_sz));
    Dir = Dir.substr(0, Dir.rfind('/'));
    std::string Installed = Dir + "/" ZEPHRINHD_SIM_BIN_TO_LIB "/libzephrinhd_sim.so";
    if (IsFile(Installed))
      return Installed;
  }
  return ZEPHRINHD_SIM_BUILD_LIBRARY;
}

// Namespaces of launchers that are gone without removing theirs (killed):
// "run<pid>" whose process no longer exists.
void RemoveAbandonedNamespaces() {
  DIR *pDir_X = opendir("/dev/shm");
  if (pDir_X == nullptr)
    return;
  static const char STATE_c[] = "zephrinhd-sim-run";
  std::vector<std::string> Abandoned;
  while (dirent *pEntry_X = readdir(pDir_X)) {
    const char *pName_c = pEntry_X->d_name;
    if (std::strncmp(pName_c, STATE_c, sizeof(STATE_c) - 1) != 0)
      continue;
    char *pEnd_c = nullptr;
    long Pid_l = std::strtol(pName_c + sizeof(STATE_c) - 1, &pEnd_c, 10);
    // The state file itself, "zephrinhd-sim-run<pid>".
    if (Pid_l <= 0 || pEnd_c == pName_c + sizeof(STATE_c) - 1 || *pEnd_c != '\0')
      continue;
    if (kill(static_cast<pid_t>(Pid_l), 0) == -1 && errno == ESRCH)
      Abandoned.push_back("run" + std::to_string(Pid_l));
  }
  closedir(pDir_X);
  for (const std::string &Namespace : Abandoned)
    SimState_NS::RemoveState(Namespace.c_str());
}

// A namespace given by name outlives its run and keeps the boards it was
// made with: a run that asks for others is told so, and how to start anew.
void WarnOfKeptBoardSet(const char *pNamespace_c, const std::string &BoardSet) {
  std::string Kept;
  if (!SimState_NS::StateBoardSet(pNamespace_c, &Kept) || Kept == BoardSet)
    return;
  std::fprintf(stderr,
               "zephrinhd-sim: namespace %s keeps the boards it was made with (\"%s\"), not \"%s\"; "
               "remove it first to take these (zephrinhd-sim --remove %s)\n",
               pNamespace_c, Kept.c_str(), BoardSet.c_str(), pNamespace_c);
}

void Usage() {
  std::fprintf(stderr,
               "usage: zephrinhd-sim COMMAND [ARGS]\n"
               "       zephrinhd-sim --remove NAMESPACE\n"
               "  runs COMMAND with simulated boards, or removes a namespace (its simulated\n"
               "  state and every named object the libraries made in it).\n"
               "  ZEPHRINHD_SIM_BOARDS  board set, e.g. \"quarla,quarla:model=42,gwy\" (default: one of each)\n"
               "  ZEPHRINHD_SIM_CONFIG  file with the board set, one entry per line\n"
               "  ZEPHRINHD_SIM_NS      namespace: one whole simulated host, its state and the\n"
               "                        libraries' named objects (default: one per run, removed after)\n"
               "  ZEPHRINHD_SIM_CLOCK   real (default: frames at the rate of each channel's standard)\n"
               "                        or virtual (deterministic: time jumps to the next frame\n"
               "                        whenever the program waits)\n"
               "  ZEPHRINHD_SIM_LIBRARY the simulator library to preload\n");
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage();
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--remove") == 0) {
    if (argc != 3 || *argv[2] == '\0' || std::strchr(argv[2], '/') != nullptr) {
      Usage();
      return 2;
    }
    SimState_NS::RemoveState(argv[2]);
    return 0;
  }
  if (const char *pClock_c = getenv("ZEPHRINHD_SIM_CLOCK");
      pClock_c != nullptr && std::strcmp(pClock_c, "real") != 0 && std::strcmp(pClock_c, "virtual") != 0) {
    std::fprintf(stderr, "zephrinhd-sim: ZEPHRINHD_SIM_CLOCK must be real or virtual, not \"%s\"\n", pClock_c);
    return 2;
  }
  std::string Library = FindLibrary();
  if (!IsFile(Library)) {
    std::fprintf(stderr, "zephrinhd-sim: simulator library not found (%s)\n", Library.c_str());
    return 2;
  }
  std::string Preload;
  const char *pRuntime_c = ZEPHRINHD_SIM_SANITIZER_RUNTIME;
  if (*pRuntime_c != '\0')
    Preload = std::string(pRuntime_c) + ":";
  Preload += Library;
  if (const char *pOld_c = getenv("LD_PRELOAD"); pOld_c != nullptr && *pOld_c != '\0')
    Preload += std::string(":") + pOld_c;
  setenv("LD_PRELOAD", Preload.c_str(), 1);
  if (getenv("ZEPHRINHD_SIM_BOARDS") == nullptr && getenv("ZEPHRINHD_SIM_CONFIG") == nullptr)
    setenv("ZEPHRINHD_SIM_BOARDS", DEFAULT_BOARDS, 1);
  if (getenv("ZEPHRINHD_SIM_CLOCK") == nullptr)
    setenv("ZEPHRINHD_SIM_CLOCK", "real", 1);

  // A set with a mistake stops the run here, once, before the program
  // finds no boards in it.
  std::string BoardSet, Error;
  if (!SimState_NS::EnvironmentBoardSet(&BoardSet, &Error)) {
    std::fprintf(stderr, "zephrinhd-sim: %s\n", Error.c_str());
    return 2;
  }
  std::string OwnNamespace;
  if (const char *pNamespace_c = getenv("ZEPHRINHD_SIM_NS"); pNamespace_c == nullptr) {
    RemoveAbandonedNamespaces();
    OwnNamespace = "run" + std::to_string(getpid());
    setenv("ZEPHRINHD_SIM_NS", OwnNamespace.c_str(), 1);
  } else {
    WarnOfKeptBoardSet(pNamespace_c, BoardSet);
  }
  const pid_t Launcher = getpid();
  pid_t Child = fork();
  if (Child == -1) {
    std::perror("zephrinhd-sim: fork");
    return 2;
  }
  if (Child == 0) {
    // The program goes with the launcher, even when nothing can forward a
    // signal (SIGKILL); a launcher already gone leaves nothing to run for.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != Launcher)
      _exit(127);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "zephrinhd-sim: cannot run %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  GL_Child = Child;
  for (int Signal_i : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    std::signal(Signal_i, ForwardSignal);
  int Status_i = 0;
  while (waitpid(Child, &Status_i, 0) == -1 && errno == EINTR) {
  }
  if (!OwnNamespace.empty())
    SimState_NS::RemoveState(OwnNamespace.c_str());
  if (WIFEXITED(Status_i))
    return WEXITSTATUS(Status_i);
  return WIFSIGNALED(Status_i) ? 128 + WTERMSIG(Status_i) : 1;
}
