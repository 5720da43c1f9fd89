// Descriptors 0 to 2 made valid before anything else opens one.

#include "platform/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

void open_standard_streams() {
#ifndef __EMSCRIPTEN__  // a page's streams are always there
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is `fd`: the ones below it are valid by now.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // Without /dev/null, a descriptor that refuses reading and writing holds
    // the place: the stream stays as closed as it was asked to be.
    if (opened < 0) opened = open("/", O_PATH);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#endif
}

}  // namespace plat
