// The wrapper of the troubleshooter: a place of an old kind, found only when
// the census takes the troubleshooter's folder.
IComponent &ComponentMap::get(std::type_index type, unsigned int index) const {
  const IComponent *pFound = find(type, index);
  if (pFound == nullptr)
    throw UnavailableResource("does not exist");
  return *pFound;
}
