// A board template that makes and frees the driver interface its user binds,
// and the board binding one: no call names the interface's constructor, nor
// its base's destructor.
#include <memory>

template <class TDrvIF, class TShared> class CBoardOn {
public:
  void CreateDrvIF() { mpDrvIF = std::make_unique<TDrvIF>(); }
  void DestroyDrvIF() { mpDrvIF.reset(); }

private:
  std::unique_ptr<TDrvIF> mpDrvIF;
};

class CBoardA : public CBoardOn<Drv_NS::CDrvA, unsigned> {};
