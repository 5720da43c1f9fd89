// A two-dimensional array kept as a checked vector of checked rows: the row
// index is checked here, the column index by the row itself.
#pragma once

#include "support/VECTOR.h"

namespace kx {

// Writes "Illegal matrix index: <k> max index = <rows - 1>" to std::cerr and aborts.
[[noreturn]] void matrix_index_failed(int k, int rows);

template <class itemType>
class matrix {
 public:
  matrix() : myRows(0), myCols(0), myMatrix() {}

  matrix(int rows, int cols) : myRows(rows), myCols(cols), myMatrix(rows) {
    for (int k = 0; k < rows; k++) myMatrix[k].resize(cols);
  }

  matrix(int rows, int cols, const itemType& fillValue)
      : myRows(rows), myCols(cols), myMatrix(rows) {
    for (int k = 0; k < rows; k++) myMatrix[k].resize(cols);
    for (int k = 0; k < rows; k++)
      for (int j = 0; j < cols; j++) myMatrix[k][j] = fillValue;
  }

  matrix(const matrix& mat) : myRows(mat.myRows), myCols(mat.myCols), myMatrix(mat.myRows) {
    for (int k = 0; k < myRows; k++) myMatrix[k] = mat.myMatrix[k];
  }

  const matrix& operator=(const matrix& rhs) {
    if (this != &rhs) {
      myMatrix.resize(rhs.myRows);
      myRows = rhs.myRows;
      myCols = rhs.myCols;
      for (int k = 0; k < myRows; k++) myMatrix[k] = rhs.myMatrix[k];
    }
    return *this;
  }

  int numrows() const { return myRows; }
  int numcols() const { return myCols; }

  const vector<itemType>& operator[](int k) const {
    if (k < 0 || k >= myRows) matrix_index_failed(k, myRows);
    return myMatrix[k];
  }

  // Hands out the row itself; callers write its elements and do not resize it.
  vector<itemType>& operator[](int k) {
    if (k < 0 || k >= myRows) matrix_index_failed(k, myRows);
    return myMatrix[k];
  }

  void resize(int newRows, int newCols) {
    myMatrix.resize(newRows);
    for (int k = 0; k < newRows; k++) myMatrix[k].resize(newCols);
    myRows = newRows;
    myCols = newCols;
  }

 private:
  int myRows;
  int myCols;
  vector<vector<itemType>> myMatrix;
};

}  // namespace kx
