#pragma once
// A test that starts with the debug mask off and an empty error text, so that
// what a case finds in the error text is its own.

#include "Repository/Dbg/ErrorStack.h"

#include <gtest/gtest.h>

class QuietTest : public ::testing::Test {
protected:
  void SetUp() override {
    GL_DbgMask_UL = 0;
    Trelvane::Dbg::ClearErrorMessage();
  }
};
