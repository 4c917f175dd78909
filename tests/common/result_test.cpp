#include "kyv/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

kyv::Result<std::unique_ptr<int>> MakeOrFail(bool ok) {
  if (!ok) return kyv::Fail("no value", 7);
  return std::make_unique<int>(42);
}

TEST(Result, CarriesValueOrError) {
  auto good = MakeOrFail(true);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(**good, 42);
  EXPECT_EQ(good.message(), "");
  std::unique_ptr<int> moved = std::move(good).value();
  EXPECT_EQ(*moved, 42);

  auto bad = MakeOrFail(false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "no value");
  EXPECT_EQ(bad.error().code, 7);
}

TEST(Status, DefaultIsSuccess) {
  kyv::Status s;
  EXPECT_TRUE(s.ok());
  kyv::Status f = kyv::Fail("disk full", 28);
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(f.message(), "disk full");
  EXPECT_EQ(f.error().code, 28);
}

}  // namespace
