// Whether the process has run out of file descriptors (or the system out of open files):
// a file that will not open then is no fault of the file's.
#pragma once

namespace norvel::host {

// Natively a look at what one more open() would say; on Windows, where handles have no
// such limit, never.
bool outOfDescriptors();

}  // namespace norvel::host
