// The three standard descriptors of a program that was started with one of
// them closed (`zuvin 한국 >&-`).
#pragma once

namespace zuvin {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes its number: the work table written
// as standard output, a message written into an output file. Each is opened
// the other way round (standard input for writing, the others for reading),
// so that reading or writing it fails as it would have on the closed one
// (EBADF), and is told, instead of reading nothing or writing into nowhere.
void OpenClosedStandardDescriptors();

}  // namespace zuvin
