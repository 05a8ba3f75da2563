#pragma once

#include <gtest/gtest.h>

#include <wx/init.h>

/// Initialises the toolkit's base library (no display) for the tests of one executable.
class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};
