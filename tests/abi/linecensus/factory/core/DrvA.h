// The driver interface and its base.
namespace Drv_NS {
class CDrvBase {
public:
  virtual ~CDrvBase();
};
class CDrvA : public CDrvBase {
public:
  CDrvA();
};
} // namespace Drv_NS
