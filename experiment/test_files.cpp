// The test file's name of a size (see test_files.h), digits written from
// the last.
#include "experiment/test_files.h"

namespace experiment {

TestFileName TestFileNameOf(int size) {
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size > 0 && count < 5);
  TestFileName name{{'t', '.'}, 2};
  while (count > 0) name.text[name.length++] = digits[--count];
  name.text[name.length] = '\0';
  return name;
}

}  // namespace experiment
