// The program that precompiles the test programs' common headers: it runs
// no test of its own.
#include <gtest/gtest.h>
