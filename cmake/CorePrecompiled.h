// The headers most sources of the core library include (the call frame, the
// board, its extensions, streams and slots, and through them the public
// headers, the driver interface and most of the standard library): compiled
// once for the core's objects, see cmake/Precompiled.cmake.
#pragma once

#include "cmake/StdPrecompiled.h"

#include "core/Api/ApiFrame.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Slot/BrdSlot.h"
#include "core/Stream/BrdStream.h"
