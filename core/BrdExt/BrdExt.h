#pragma once
// Root of the board extensions: one per interface family of a board, kept in
// the board's extension map under its identifier (family in the top byte).
// Answers the family's board, channel and stream properties and
// capabilities; the defaults refuse every identifier. Owns one slice of the
// board's shared block (8 bytes here, never read) after the slices of the
// classes derived from it.
//
// Thread class: lives from the board's open to its close; the shared slice is
// changed under the board lock.

#include <cstdint>
#include <string>

class CBoard;

class CBrdExt {
public:
  explicit CBrdExt(CBoard *pBoard) : mpBoard(pBoard) {}
  virtual ~CBrdExt() = default;
  CBrdExt(const CBrdExt &) = delete;
  CBrdExt &operator=(const CBrdExt &) = delete;

  virtual uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL);
  virtual uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL);
  virtual uint32_t SetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                                      uint32_t Value_UL);
  virtual uint32_t GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                                      int AllowSignalDetection_B, uint32_t *pValue_UL);
  virtual uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                                     uint32_t *pValue_UL);
  virtual uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL);
  virtual uint32_t GetSharedInfoSize();
  virtual void SetSharedInfoPtr(unsigned char *pStart);
  // First opener of the board only: brings the slice to its initial state.
  virtual uint32_t ResetBrdExt() { return 0; }
  virtual std::string GetDebugInformation() { return std::string(); }

  CBoard *GetBoard() const { return mpBoard; }

private:
  CBoard *mpBoard;
  unsigned char *mpSharedInfo_UB = nullptr;
};
