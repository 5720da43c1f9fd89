// A one-dimensional array that owns exactly length() elements, copies deeply
// and checks every index; a bad index ends the program.
#pragma once

namespace kx {

// Writes "Illegal vector index: <k> max index = <size - 1>" to std::cerr and aborts.
[[noreturn]] void vector_index_failed(int k, int size);

template <class itemType>
class vector {
 public:
  vector() : mySize(0), myList(nullptr) {}

  // New elements are value-initialised: ints start at 0, rows start empty.
  explicit vector(int size) : mySize(size), myList(new itemType[size]()) {}

  vector(int size, const itemType& fillValue) : mySize(size), myList(new itemType[size]) {
    for (int k = 0; k < size; k++) myList[k] = fillValue;
  }

  vector(const vector& vec) : mySize(vec.mySize), myList(new itemType[vec.mySize]) {
    for (int k = 0; k < mySize; k++) myList[k] = vec.myList[k];
  }

  ~vector() { delete[] myList; }

  // Always a fresh array, also when the lengths match.
  const vector& operator=(const vector& rhs) {
    if (this != &rhs) {
      itemType* newList = new itemType[rhs.mySize]();
      for (int k = 0; k < rhs.mySize; k++) newList[k] = rhs.myList[k];
      delete[] myList;
      mySize = rhs.mySize;
      myList = newList;
    }
    return *this;
  }

  int length() const { return mySize; }

  itemType& operator[](int k) {
    if (k < 0 || k >= mySize) vector_index_failed(k, mySize);
    return myList[k];
  }

  const itemType& operator[](int k) const {
    if (k < 0 || k >= mySize) vector_index_failed(k, mySize);
    return myList[k];
  }

  // Keeps the leading elements; always reallocates, also to the same length.
  void resize(int newSize) {
    int numToCopy = newSize < mySize ? newSize : mySize;
    itemType* newList = new itemType[newSize]();
    for (int k = 0; k < numToCopy; k++) newList[k] = myList[k];
    delete[] myList;
    mySize = newSize;
    myList = newList;
  }

 private:
  int mySize;
  itemType* myList;
};

}  // namespace kx
