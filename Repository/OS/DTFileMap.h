#pragma once
// A block of memory shared between processes, found by name: a System V
// segment keyed by ftok on the file "/dev/shm/<key>".
//
// The first Init of a key creates the segment (zero-filled), later ones open
// it. The segment lives until the last process has detached its pointer and
// closed its map; the next Init then creates a fresh one.
//
// Keeps no lock: what is written into the block is guarded by the users' own
// named mutexes. Init and Close are called by the owner only.

class DTFileMap {
public:
  enum : unsigned int { DTFILEMAP_FAILED = 0xFFFFFFFF };

  DTFileMap();
  ~DTFileMap();
  DTFileMap(const DTFileMap &) = delete;
  DTFileMap &operator=(const DTFileMap &) = delete;

  // Creates or opens the segment of Size_i bytes named by pKey_c (at most 41
  // characters). *pCreated_i (when given) becomes 1 when this call created
  // the segment, 0 when it opened an existing one. Returns 0 or the system
  // error number. An existing segment smaller than Size_i is refused.
  int Init(int Size_i, const char *pKey_c, int *pCreated_i);
  // Attaches the segment read-write: 0 with the address in *ppPointer, or
  // DTFILEMAP_FAILED with a null address.
  unsigned int MapPointerOn(void **ppPointer);
  // Detaches an address returned by MapPointerOn: 0 or DTFILEMAP_FAILED.
  unsigned int UnmapPointer(void *pPointer);
  // Removes the segment when no process is attached any more. Does not
  // detach: the owner unmaps its pointer first.
  void Close();
  int IsValid() const { return mValid_i; }

private:
  int mValid_i = 0;
  int mSegmentId_i = -1;
};
