// The heap bytes a Windows process holds in use, counted by walking every heap it has.
#pragma once

namespace norvel::bench {

// The blocks in use on all the process's heaps, with what each heap keeps beside each; -1
// when a heap could not be walked.
long long processHeapBytes();

}  // namespace norvel::bench
