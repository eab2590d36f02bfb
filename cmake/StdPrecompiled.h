// The standard headers most library, simulator and troubleshooter sources
// include (their own headers pull most of them in): compiled once for each
// of those targets, see cmake/Precompiled.cmake.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>
