#pragma once
// Internal SDI link scenarios: the link count and kind a board programs for
// one picture, with the predicates that classify them. Pure functions.

#include <cstdint>

enum SDI_SCENARIO : int32_t {
#define SDI_SCENARIO_ROW(Value, Ident, Name, Interface) Ident = Value,
#include "Repository/Video/SdiScenarios.def"
#undef SDI_SCENARIO_ROW
  NB_SDI_SCENARIO = 29,
};

// "UNKNOWN" outside the table.
const char *SDI_GetScenarioName(SDI_SCENARIO Scenario_E);
// The public interface value of a scenario; 0 where none maps back.
uint32_t SDI_ScenarioToInterfaceValue(SDI_SCENARIO Scenario_E);

int SDI_IsDualLinkScenario(SDI_SCENARIO Scenario_E);
int SDI_Is4kMergedScenario(SDI_SCENARIO Scenario_E);
int SDI_Is4kPixelScenario(SDI_SCENARIO Scenario_E);
int SDI_Is4kQuadrantScenario(SDI_SCENARIO Scenario_E);
int SDI_Is8kQuadrantScenario(SDI_SCENARIO Scenario_E);
int SDI_Is8kMergedScenario(SDI_SCENARIO Scenario_E);
int SDI_Is8kPixelScenario(SDI_SCENARIO Scenario_E);
int SDI_Supports8bitDepthOnCable(SDI_SCENARIO Scenario_E);
