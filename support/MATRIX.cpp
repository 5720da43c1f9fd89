/*
 * Stops the program on a bad row index, before matrix touches the row.
 */
#include "support/MATRIX.h"

#include <cstdlib>
#include <iostream>

namespace kx {

void matrix_index_failed(int k, int rows) {
  std::cerr << "Illegal matrix index: " << k << " max index = " << rows - 1 << std::endl;
  std::abort();
}

}  // namespace kx
