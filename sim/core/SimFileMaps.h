#pragma once
// This process's mappings of the namespace's data files (common buffers,
// on-board frames), kept between requests so that a frame's copy costs no
// new mapping and no page faults. A mapping is reused while the file is the
// same file (same inode) and large enough; a file given a serial number
// unique in the namespace is known again by it, without asking the system.

#include <cstdint>
#include <string>

namespace SimFileMaps_NS {

// One use of a file's bytes: holds the mapping until destroyed.
class CSimMappedFile {
public:
  // Serial_ULL: 0, or the number the file was given when created (the
  // same path with another number is another file). Populate_B: a new
  // mapping has every page present and writable (PopulateWritable); else
  // each page is made when first used (a mapping kept from before stays as
  // it was made).
  CSimMappedFile(const char *pPath_c, uint64_t Bytes_ULL, uint64_t Serial_ULL = 0, bool Populate_B = true);
  ~CSimMappedFile();
  CSimMappedFile(const CSimMappedFile &) = delete;
  CSimMappedFile &operator=(const CSimMappedFile &) = delete;
  // Null when the file cannot be mapped.
  uint8_t *Data() const { return mpData_UB; }

private:
  uint8_t *mpData_UB = nullptr;
  int mEntry_i = -1;           // cache entry held, or -1
  uint64_t mOwnBytes_ULL = 0;  // a mapping of its own when the cache is full
};

// Drops this process's mapping of a file that is being removed.
void Forget(const std::string &Path);
// Follows a file renamed from From to To and given the number Serial_ULL:
// this process's mapping of it (its pages already touched) serves the new
// name, and a mapping of another file once named To is dropped.
void Rename(const std::string &From, const std::string &To, uint64_t Serial_ULL);

// Makes every page of a shared writable mapping present and writable, its
// contents unchanged, as a driver's mapping of its DMA memory is from the
// start: one request to the system, where a first write to each page would
// otherwise stop on a page fault (WriteEachPage where the system lacks the
// request).
void PopulateWritable(void *pData, uint64_t Bytes_ULL);
// Writes each page of a mapping once with what it holds. Under a
// hypervisor the first write of a page through a mapping stops the guest
// even when the page is present (for about as long as writing the page
// takes); after it the page costs nothing more.
void WriteEachPage(void *pData, uint64_t Bytes_ULL);

} // namespace SimFileMaps_NS
