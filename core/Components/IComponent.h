#pragma once
// An optional feature of a board: owned by the board's component map, found
// by its interface type and an index, given a slice of the board's shared
// block and reset when the first handle resets the board.

class IComponent {
public:
  // Components that run a thread stop it here.
  virtual ~IComponent() = default;
  // Brings the shared slice (and the hardware state it mirrors) to its
  // initial state; callers do not use the result.
  virtual unsigned int ResetComponent() = 0;
  // Bytes the component needs in the board's shared block, 0 for none.
  virtual unsigned int GetSharedInfoSize() const = 0;
  // The start of the component's slice; ignored by components without one.
  virtual void SetSharedInfoPtr(unsigned char *pStart) = 0;
};
