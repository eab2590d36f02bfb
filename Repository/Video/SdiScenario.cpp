/*
 * Keeps the name and public interface value of the link scenarios in a table generated from
 * SdiScenarios.def, and sorts scenarios into groups. The two lookups share one bounds check and
 * index the table by scenario value. The predicates compare plain numbers, so renumbering rows in
 * the .def means revising the lists here too.
 */
#include "Repository/Video/SdiScenario.h"

#include "Repository/Video/ValueSet.h"

#include <iterator>

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;

namespace {

struct ScenarioRow {
  const char *pName_c;
  uint32_t Interface_UL;
};

constexpr ScenarioRow kScenarios[] = {
#define SDI_SCENARIO_ROW(Value, Ident, Name, Interface) {Name, Interface},
#include "Repository/Video/SdiScenarios.def"
#undef SDI_SCENARIO_ROW
};
// Checks the count but not the order: rows must stand in ascending value order, since the scenario
// value is the index.
static_assert(std::size(kScenarios) == NB_SDI_SCENARIO, "one row per scenario");

bool InTable(SDI_SCENARIO Scenario_E) {
  return Scenario_E >= 0 && Scenario_E < NB_SDI_SCENARIO;
}

} // namespace

const char *SDI_GetScenarioName(SDI_SCENARIO Scenario_E) {
  return InTable(Scenario_E) ? kScenarios[Scenario_E].pName_c : "UNKNOWN";
}

uint32_t SDI_ScenarioToInterfaceValue(SDI_SCENARIO Scenario_E) {
  return InTable(Scenario_E) ? kScenarios[Scenario_E].Interface_UL : 0;
}

int SDI_IsDualLinkScenario(SDI_SCENARIO Scenario_E) {
  return IsOneOf(Scenario_E, {3, 5, 6, 7, 8, 9, 10, 14, 15, 16, 21, 22});
}

int SDI_Is4kMergedScenario(SDI_SCENARIO Scenario_E) {
  // Scenario 16 is left out on purpose of the ranges; 9 and 10 count as merged yet are in neither
  // the pixel nor the quadrant list.
  return IsBetween(Scenario_E, 8, 15) || IsBetween(Scenario_E, 17, 24);
}

int SDI_Is4kPixelScenario(SDI_SCENARIO Scenario_E) {
  return IsOneOf(Scenario_E, {8, 13, 15, 17, 20, 22, 23, 24});
}

int SDI_Is4kQuadrantScenario(SDI_SCENARIO Scenario_E) {
  return IsOneOf(Scenario_E, {11, 12, 14, 18, 19, 21});
}

int SDI_Is8kQuadrantScenario(SDI_SCENARIO Scenario_E) { return IsBetween(Scenario_E, 25, 26); }
int SDI_Is8kMergedScenario(SDI_SCENARIO Scenario_E) { return IsBetween(Scenario_E, 25, 28); }
int SDI_Is8kPixelScenario(SDI_SCENARIO Scenario_E) { return IsBetween(Scenario_E, 27, 28); }

int SDI_Supports8bitDepthOnCable(SDI_SCENARIO Scenario_E) {
  return IsOneOf(Scenario_E, {0, 1, 5, 11, 18});
}
