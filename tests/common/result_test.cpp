/*
 * Checks the value-or-error types by building successes and failures and reading them back through
 * ok(), the value, message() and error().
 */
#include "kyv/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Returns a move-only value, so the tests also prove that Result can hold one and give it up.
kyv::Result<std::unique_ptr<int>> MakeOrFail(bool ok) {
  if (!ok) return kyv::Fail("no value", kyv::ErrnoCode(7));
  return std::make_unique<int>(42);
}

TEST(Result, CarriesValueOrError) {
  auto good = MakeOrFail(true);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(**good, 42);
  EXPECT_EQ(good.message(), "");
  // value() on an rvalue hands over the pointer; a copy would not compile.
  std::unique_ptr<int> moved = std::move(good).value();
  EXPECT_EQ(*moved, 42);

  auto bad = MakeOrFail(false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "no value");
  EXPECT_EQ(bad.error().code, kyv::ErrnoCode(7));
}

TEST(Status, DefaultIsSuccess) {
  kyv::Status s;
  EXPECT_TRUE(s.ok());
  kyv::Status f = kyv::Fail("disk full");
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(f.message(), "disk full");
  EXPECT_EQ(f.error().code.domain, kyv::ErrorDomain::kNone);
}

// Equal numbers of different domains are different codes.
TEST(ErrorCode, DomainTellsEqualNumbersApart) {
  EXPECT_EQ(kyv::ErrnoCode(5), (kyv::ErrorCode{kyv::ErrorDomain::kErrno, 5}));
  EXPECT_NE(kyv::ErrnoCode(5), kyv::WindowsCode(5));
  EXPECT_NE(kyv::ErrnoCode(1), (kyv::ErrorCode{kyv::ErrorDomain::kPool, 1}));
  // An empty code has its own domain, so it differs even from errno 0.
  EXPECT_NE(kyv::ErrorCode{}, kyv::ErrnoCode(0));
}

}  // namespace
