// Descriptors 0, 1 and 2 made valid at the very start of the process.
#pragma once

namespace plat {

// Opens /dev/null on each of standard input, output and error that is
// closed. Otherwise the next descriptor opened takes its number: the X
// connection would become "standard error", and the first library warning
// (or fatal end's line) would go into the X stream and break it for good.
// Call before anything opens a descriptor.
void open_standard_streams();

}  // namespace plat
