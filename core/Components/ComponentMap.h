#pragma once
// The components of one board, each owned here and stored under
// (type id << 32) | index; iteration follows the key order, which is also the
// order of the components' slices in the board's shared block.
//
// Not locked: the board fills the map while it opens, empties it while it
// closes and only reads it in between.

#include "Repository/Dbg/ErrorStack.h"
#include "core/Components/ComponentTypeId.h"
#include "core/Components/IComponent.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Thrown by GetValidComponent when a component the caller relies on is
// missing; the entry layer turns it into an error code.
class CComponentNotFound : public std::runtime_error {
public:
  CComponentNotFound() : std::runtime_error("Component not found") {}
};

class CComponentMap {
public:
  using Map_T = std::map<uint64_t, std::unique_ptr<IComponent>>;
  using iterator = Map_T::iterator;
  using const_iterator = Map_T::const_iterator;

  CComponentMap() = default;
  ~CComponentMap() { Clear(); }
  CComponentMap(const CComponentMap &) = delete;
  CComponentMap &operator=(const CComponentMap &) = delete;

  template <class T> static constexpr uint32_t getTypeId() { return ComponentTypeId<T>::Value_UL; }
  static constexpr uint64_t MakeKey(uint32_t TypeId_UL, uint32_t Index_UL) {
    return (static_cast<uint64_t>(TypeId_UL) << 32) | Index_UL;
  }

  // Stores the component under T's id and Index_UL; one already stored there
  // is destroyed. A null component is not stored (false).
  template <class T> bool Put(std::unique_ptr<T> pComponent, uint32_t Index_UL) {
    static_assert(std::is_base_of<IComponent, T>::value, "a component type derives from IComponent");
    if (!pComponent)
      return false;
    mComponents[MakeKey(getTypeId<T>(), Index_UL)] = std::move(pComponent);
    return true;
  }

  // The number of components stored under T's id; for void, all of them.
  template <class T> uint32_t Count() const {
    if (getTypeId<T>() == COMPONENT_TYPE_ALL)
      return static_cast<uint32_t>(mComponents.size());
    auto First = mComponents.lower_bound(MakeKey(getTypeId<T>(), 0));
    auto Last = mComponents.upper_bound(MakeKey(getTypeId<T>(), 0xFFFFFFFF));
    return static_cast<uint32_t>(std::distance(First, Last));
  }

  // The component stored under T's id and Index_UL, or null; writes nothing.
  template <class T> T *Find(uint32_t Index_UL) const {
    static_assert(std::is_base_of<IComponent, T>::value, "a component type derives from IComponent");
    auto It = mComponents.find(MakeKey(getTypeId<T>(), Index_UL));
    // Put stores under T's id only what is a T.
    return It == mComponents.end() ? nullptr : static_cast<T *>(It->second.get());
  }

  // As Find, but a missing component leaves "Component not found" in the
  // error trace and the thread's error text, under the lookup's own name
  // and the board's source, whichever operation asks.
  template <class T> T *GetComponent(uint32_t Index_UL) const {
    ZEP_OPERATION;
    T *pComponent = Find<T>(Index_UL);
    if (!pComponent)
      ZEP_ERROR_AS("Board", "Component not found");
    return pComponent;
  }

  // For components the board is known to have: a missing one leaves the same
  // message and throws CComponentNotFound, so the operation fails.
  template <class T> T &GetValidComponent(uint32_t Index_UL) const {
    T *pComponent = GetComponent<T>(Index_UL);
    if (!pComponent)
      throw CComponentNotFound();
    return *pComponent;
  }

  iterator Begin() { return mComponents.begin(); }
  iterator End() { return mComponents.end(); }
  const_iterator Begin() const { return mComponents.begin(); }
  const_iterator End() const { return mComponents.end(); }
  // Range-for over the (key, component) pairs in key order.
  iterator begin() { return Begin(); }
  iterator end() { return End(); }
  const_iterator begin() const { return Begin(); }
  const_iterator end() const { return End(); }

  // Destroys every component, in key order, and empties the map. The map is
  // already empty while the destructors run (they stop component threads).
  void Clear();

private:
  Map_T mComponents;
};
