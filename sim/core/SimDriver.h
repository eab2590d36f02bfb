#pragma once
// The simulated driver's entry points, one per system call the interposer
// routes to it: open of a device node, close, ioctl, mmap and write on a
// simulated descriptor. Each answers as the kernel would: a descriptor or a
// result, or a negative errno.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace SimDriver_NS {

// A simulated descriptor as this process knows it.
struct SimHandle {
  int Slot_i;           // process-local namespace slot
  uint32_t Descriptor_UL; // descriptor entry in the shared state
  uint64_t Serial_ULL;  // the entry's serial, so a reused entry is told apart
};

// True when the path names a node "/dev/<driver><number>" of a driver the
// simulator serves; the driver name and node number are returned.
bool ParseNodePath(const char *pPath_c, const char **ppDriverName_c, uint32_t *pNode_UL);

// Opens a node: the new descriptor (a memfd, close-on-exec when asked), or a
// negative errno (ENOENT: no such node, ENODEV: removed board).
int OpenDevice(const char *pDriverName_c, uint32_t Node_UL, bool CloseOnExec_B, SimHandle *pHandle_X);
// Releases the simulated half of a descriptor (the caller closes the file).
void CloseDevice(const SimHandle &Handle_X);
// A request: 0 or the driver's positive status, or a negative errno.
int Ioctl(const SimHandle &Handle_X, uint32_t Code_UL, void *pArg);
// Maps a common buffer at its offset cookie; MAP_FAILED with *pErrno_i set.
// A mapping of a file this process unmapped before may come back at the
// same address.
void *Mmap(const SimHandle &Handle_X, void *pAddress, size_t Length_sz, int Prot_i, int Flags_i,
           off_t Offset, int *pErrno_i);
// The program's munmap of a whole common buffer mapping from Mmap: true
// when the simulator took it (kept for the file's next mapping, or unmapped).
bool KeepUnmapped(void *pAddress, size_t Length_sz);
// How many such mappings the simulator holds: any other munmap goes straight
// to the C library while it is 0.
extern uint32_t KeptMapCount_UL;
// Raw bytes written to the device: counted, otherwise ignored.
ssize_t Write(const SimHandle &Handle_X, const void *pData, size_t Bytes_sz);

} // namespace SimDriver_NS
