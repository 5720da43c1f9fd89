/*
 * Checks the one-dimensional vector template: filling, bounds checks, deep copying and resizing.
 * Elements get distinct values where position matters, and copies are changed from both sides to
 * expose shared storage. Nested vectors repeat the checks with elements that own memory
 * themselves. Addresses of the first element show whether the array was kept or replaced, so a
 * pointer or reference to an element must not be held across an assignment from another vector or
 * across a resize.
 */
#include "support/VECTOR.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using kx::vector;

// Pattern for the complete error output. The largest index is passed in as size - 1, so an empty
// vector reports max index = -1.
std::string vectorLine(int k, int max) {
  return "^Illegal vector index: " + std::to_string(k) + " max index = " + std::to_string(max) +
         "\n$";
}

TEST(Vector, ConstructorsFillAndValueInitialise) {
  vector<int> filled(3, 7);
  ASSERT_EQ(filled.length(), 3);
  for (int k = 0; k < 3; k++) EXPECT_EQ(filled[k], 7) << k;

  vector<int> zeros(4);
  ASSERT_EQ(zeros.length(), 4);
  for (int k = 0; k < 4; k++) EXPECT_EQ(zeros[k], 0) << k;

  EXPECT_EQ(vector<int>().length(), 0);

  // The elements must be constructed as empty vectors, not left as raw memory; calling length() on
  // them depends on it.
  vector<vector<int>> rows(3);
  ASSERT_EQ(rows.length(), 3);
  for (int k = 0; k < 3; k++) EXPECT_EQ(rows[k].length(), 0) << k;
}

TEST(VectorDeathTest, BadIndexWritesTheLineAndAborts) {
  struct Case {
    int size;
    int k;
  };
  const Case cases[] = {{3, 3}, {3, -1}, {3, 100}, {0, 0}, {0, -1}, {9, 9}};
  for (const Case& c : cases) {
    vector<int> v(c.size, 7);
    // Reading through the const reference tests the second operator[] with the same bad index.
    const vector<int>& cv = v;
    EXPECT_EXIT(v[c.k] = 1, testing::KilledBySignal(SIGABRT), vectorLine(c.k, c.size - 1))
        << "size " << c.size << " index " << c.k;
    EXPECT_EXIT((void)cv[c.k], testing::KilledBySignal(SIGABRT), vectorLine(c.k, c.size - 1))
        << "const, size " << c.size << " index " << c.k;
  }
  vector<int> empty;
  EXPECT_EXIT((void)empty[0], testing::KilledBySignal(SIGABRT), vectorLine(0, -1));
}

TEST(Vector, CopiesAreDeepAndIndependent) {
  vector<int> five(5);
  for (int k = 0; k < 5; k++) five[k] = 10 + k;

  vector<int> target(2, 1);
  // The target grows from 2 to 5 elements, so the old array cannot hold the copy.
  target = five;
  ASSERT_EQ(target.length(), 5);
  for (int k = 0; k < 5; k++) EXPECT_EQ(target[k], 10 + k);
  target[0] = -1;
  EXPECT_EQ(five[0], 10);
  five[4] = -2;
  // The source's last element is now -2, but the target keeps 14, the value at the time of the
  // copy.
  EXPECT_EQ(target[4], 14);

  vector<int> copy(five);
  ASSERT_EQ(copy.length(), 5);
  EXPECT_EQ(copy[4], -2);
  copy[1] = 99;
  EXPECT_EQ(five[1], 11);
  five[2] = 98;
  EXPECT_EQ(copy[2], 12);

  // Shrinking through assignment too.
  target = vector<int>(1, 3);
  ASSERT_EQ(target.length(), 1);
  EXPECT_EQ(target[0], 3);
}

// Copying just the outer array's bytes would make both row vectors point to the same elements. The
// rows differ in length, 3 and 2, so mixed-up rows show as well.
TEST(Vector, NestedCopyIsDeepDownToTheElements) {
  vector<vector<int>> rows(2);
  rows[0] = vector<int>(3, 1);
  rows[1] = vector<int>(2, 2);
  vector<vector<int>> copy(rows);
  vector<vector<int>> assigned;
  assigned = rows;
  copy[0][1] = 50;
  assigned[1][0] = 60;
  EXPECT_EQ(rows[0][1], 1);
  EXPECT_EQ(rows[1][0], 2);
  EXPECT_EQ(copy[1][0], 2);
  EXPECT_EQ(assigned[0][1], 1);
  EXPECT_EQ(assigned[0].length(), 3);
  EXPECT_EQ(assigned[1].length(), 2);
}

TEST(Vector, SelfAssignmentLeavesItUnchanged) {
  vector<int> v(3);
  for (int k = 0; k < 3; k++) v[k] = k + 1;
  // Self-assignment must keep the very array; freeing it before copying would destroy the only
  // source.
  const int* before = &v[0];
  vector<int>& alias = v;
  v = alias;
  ASSERT_EQ(v.length(), 3);
  EXPECT_EQ(&v[0], before);
  for (int k = 0; k < 3; k++) EXPECT_EQ(v[k], k + 1);
}

// Even at an unchanged length the address must differ. That holds reliably only while the new
// array is allocated before the old one is freed, since an allocator may hand a freed block
// straight back.
TEST(Vector, AssignmentAndResizeAlwaysReplaceTheArray) {
  vector<int> v(3, 1);
  const vector<int> other(3, 2);
  const int* before = &v[0];
  v = other;
  EXPECT_NE(&v[0], before);
  EXPECT_EQ(v[2], 2);

  before = &v[0];
  v.resize(3);
  EXPECT_NE(&v[0], before);
  EXPECT_EQ(v.length(), 3);
  EXPECT_EQ(v[0], 2);
}

TEST(Vector, ResizeKeepsTheLeadingElements) {
  struct Case {
    int newSize;
    std::vector<int> expected;
  };
  // Starting from 1, 2, 3, growing to 5 adds zeros, and shrinking cuts from the end.
  const Case cases[] = {
      {5, {1, 2, 3, 0, 0}}, {3, {1, 2, 3}}, {2, {1, 2}}, {1, {1}}, {0, {}},
  };
  for (const Case& c : cases) {
    vector<int> v(3);
    for (int k = 0; k < 3; k++) v[k] = k + 1;
    v.resize(c.newSize);
    ASSERT_EQ(v.length(), c.newSize);
    for (int k = 0; k < c.newSize; k++) EXPECT_EQ(v[k], c.expected[k]) << c.newSize << " " << k;
  }

  vector<vector<int>> rows(1);
  rows[0] = vector<int>(2, 4);
  // Growing must carry the old row's contents over and leave the added rows empty.
  rows.resize(3);
  EXPECT_EQ(rows[0].length(), 2);
  EXPECT_EQ(rows[0][1], 4);
  EXPECT_EQ(rows[2].length(), 0);
}

TEST(VectorDeathTest, ResizedToZeroEveryIndexFails) {
  vector<int> v(3, 1);
  v.resize(0);
  EXPECT_EXIT((void)v[0], testing::KilledBySignal(SIGABRT), vectorLine(0, -1));
}

// Index 2 still lay inside the original five elements, so the check has to use the new length.
TEST(VectorDeathTest, ShrunkVectorRejectsTheOldLength) {
  vector<int> v(5, 1);
  v.resize(2);
  EXPECT_EXIT((void)v[2], testing::KilledBySignal(SIGABRT), vectorLine(2, 1));
}

}  // namespace
