/*
 * Stops the program on a bad element index; an empty vector reports a maximum of -1.
 */
#include "support/VECTOR.h"

#include <cstdlib>
#include <iostream>

namespace kx {

void vector_index_failed(int k, int size) {
  std::cerr << "Illegal vector index: " << k << " max index = " << size - 1 << std::endl;
  std::abort();
}

}  // namespace kx
