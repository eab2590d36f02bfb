// The headers most sources of the troubleshooter's object wrapper include
// (the public headers, the wrapper's handles, components, properties, errors
// and texts, and most of the standard library): compiled once for its
// objects, see cmake/Precompiled.cmake.
#pragma once

#include "cmake/StdPrecompiled.h"

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/error.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/to_string.h"
