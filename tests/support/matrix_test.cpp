/*
 * Checks the two-dimensional matrix template through its sizes, its element access and its copies.
 * Most tests fill a matrix with a pattern that differs in each cell, act on it, and compare cell
 * by cell, so a swapped or misplaced element shows. Access goes through two checks in turn, first
 * the matrix's for the row and then the row vector's for the column, and the death tests tell them
 * apart by the word in the message. Those failing accesses run in child processes, which leaves
 * the parent's matrix unchanged.
 */
#include "support/MATRIX.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using kx::matrix;

// Builds the pattern for the whole error output; the anchors reject any extra text. For row 9 of a
// 9-row matrix it is "Illegal matrix index: 9 max index = 8" and a newline.
std::string line(const char* kind, int k, int max) {
  return std::string("^Illegal ") + kind + " index: " + std::to_string(k) +
         " max index = " + std::to_string(max) + "\n$";
}

// Element (k, j) of the test pattern; distinct for every cell.
int pattern(int k, int j) { return 100 * k + j + 1; }

matrix<int> patterned(int rows, int cols) {
  matrix<int> m(rows, cols);
  for (int k = 0; k < rows; k++)
    for (int j = 0; j < cols; j++) m[k][j] = pattern(k, j);
  return m;
}

// The ASSERT macros return from this helper only, not from the calling test. They still stop the
// loops before a wrong size could lead to an index that aborts the test program.
void expectPattern(const matrix<int>& m, int rows, int cols) {
  ASSERT_EQ(m.numrows(), rows);
  ASSERT_EQ(m.numcols(), cols);
  for (int k = 0; k < rows; k++) {
    ASSERT_EQ(m[k].length(), cols) << "row " << k;
    for (int j = 0; j < cols; j++) EXPECT_EQ(m[k][j], pattern(k, j)) << k << "," << j;
  }
}

TEST(Matrix, ConstructorsGiveTheSizesAndElements) {
  const matrix<int> board(9, 9, 0);
  ASSERT_EQ(board.numrows(), 9);
  ASSERT_EQ(board.numcols(), 9);
  for (int k = 0; k < 9; k++) {
    ASSERT_EQ(board[k].length(), 9);
    for (int j = 0; j < 9; j++) EXPECT_EQ(board[k][j], 0) << k << "," << j;
  }

  const matrix<int> sevens(2, 3, 7);
  for (int k = 0; k < 2; k++)
    for (int j = 0; j < 3; j++) EXPECT_EQ(sevens[k][j], 7);

  const matrix<int> zeros(3, 4);
  ASSERT_EQ(zeros.numrows(), 3);
  ASSERT_EQ(zeros.numcols(), 4);
  for (int k = 0; k < 3; k++) {
    ASSERT_EQ(zeros[k].length(), 4);
    for (int j = 0; j < 4; j++) EXPECT_EQ(zeros[k][j], 0);
  }

  const matrix<int> empty;
  EXPECT_EQ(empty.numrows(), 0);
  EXPECT_EQ(empty.numcols(), 0);
}

TEST(MatrixDeathTest, BadRowOrColumnWritesTheLineAndAborts) {
  struct Case {
    int rows, cols, k, j;
    const char* kind;  // which check fails: the matrix's row check or the row's
    int reported, max;
  };
  // The limits lie one step outside on either side. With 3x4, column 4 of row 2 passes the row
  // check and fails as "vector" with max 3, while row 3 fails as "matrix" with max 2. An empty
  // matrix has max index -1.
  const Case cases[] = {
      {9, 9, 9, 0, "matrix", 9, 8},   {9, 9, -1, 0, "matrix", -1, 8}, {9, 9, 0, 9, "vector", 9, 8},
      {9, 9, 8, -1, "vector", -1, 8}, {0, 0, 0, 0, "matrix", 0, -1},  {3, 4, 2, 4, "vector", 4, 3},
      {3, 4, 3, 0, "matrix", 3, 2},
  };
  for (const Case& c : cases) {
    matrix<int> m(c.rows, c.cols, 0);
    // The const reference selects the read-only operator[], which must make the same checks as the
    // writable one.
    const matrix<int>& cm = m;
    const std::string expected = line(c.kind, c.reported, c.max);
    EXPECT_EXIT(m[c.k][c.j] = 1, testing::KilledBySignal(SIGABRT), expected)
        << c.rows << "x" << c.cols << " at " << c.k << "," << c.j;
    EXPECT_EXIT((void)cm[c.k][c.j], testing::KilledBySignal(SIGABRT), expected)
        << "const " << c.rows << "x" << c.cols << " at " << c.k << "," << c.j;
  }
  matrix<int> defaulted;
  EXPECT_EXIT((void)defaulted[0], testing::KilledBySignal(SIGABRT), line("matrix", 0, -1));
}

TEST(Matrix, CopiesAreDeepAndIndependent) {
  matrix<int> source = patterned(3, 4);
  matrix<int> copy(source);
  expectPattern(copy, 3, 4);
  // Writes go in both directions, copy first and then source, so shared rows would show whichever
  // side owns them.
  copy[1][2] = -1;
  EXPECT_EQ(source[1][2], pattern(1, 2));
  source[2][3] = -2;
  EXPECT_EQ(copy[2][3], pattern(2, 3));
}

TEST(Matrix, AssignmentTakesTheOtherShape) {
  struct Case {
    int fromRows, fromCols, toRows, toCols;
  };
  // The first shape is the source, the second the target: 3x4 onto 9x9 shrinks, onto 2x2 grows,
  // and 0x0 onto 3x4 empties the target.
  const Case cases[] = {{3, 4, 9, 9}, {3, 4, 2, 2}, {3, 4, 0, 0}, {0, 0, 3, 4}, {9, 9, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromRows) + "x" + std::to_string(c.fromCols) + " onto " +
                 std::to_string(c.toRows) + "x" + std::to_string(c.toCols));
    const matrix<int> from = patterned(c.fromRows, c.fromCols);
    // The pattern starts at 1, so a leftover -5 cannot pass for a copied element.
    matrix<int> to(c.toRows, c.toCols, -5);
    to = from;
    expectPattern(to, c.fromRows, c.fromCols);
    // An empty source leaves no cell [0][0] to write; indexing it would abort.
    if (c.fromRows > 0 && c.fromCols > 0) {
      to[0][0] = -9;
      EXPECT_EQ(from[0][0], pattern(0, 0));
    }
  }
}

TEST(Matrix, SelfAssignmentLeavesItUnchanged) {
  matrix<int> m = patterned(3, 4);
  matrix<int>& alias = m;
  m = alias;
  expectPattern(m, 3, 4);
}

TEST(Matrix, ResizeKeepsTheOverlap) {
  struct Case {
    int rows, cols;
  };
  // From 9x9, the shapes also mix directions: 12x5 adds rows while dropping columns, and 4x11 does
  // the reverse. 1x0 keeps one row that has no elements.
  const Case cases[] = {{2, 3}, {9, 9}, {12, 5}, {4, 11}, {0, 0}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    matrix<int> m = patterned(9, 9);
    m.resize(c.rows, c.cols);
    ASSERT_EQ(m.numrows(), c.rows);
    ASSERT_EQ(m.numcols(), c.cols);
    for (int k = 0; k < c.rows; k++) {
      ASSERT_EQ(m[k].length(), c.cols);
      // Old cells keep their value and new ones are zero. After a resize to 4x11, cell (3,8) is
      // still 309 and cell (3,9) is 0.
      for (int j = 0; j < c.cols; j++)
        EXPECT_EQ(m[k][j], (k < 9 && j < 9) ? pattern(k, j) : 0) << k << "," << j;
    }
  }
}

// Index 2 of the rows and index 3 of the columns were valid before the resize, so stale bounds
// would let them through.
TEST(MatrixDeathTest, ResizedMatrixChecksTheNewBounds) {
  matrix<int> m = patterned(9, 9);
  m.resize(2, 3);
  EXPECT_EXIT((void)m[2], testing::KilledBySignal(SIGABRT), line("matrix", 2, 1));
  EXPECT_EXIT((void)m[1][3], testing::KilledBySignal(SIGABRT), line("vector", 3, 2));
}

}  // namespace
