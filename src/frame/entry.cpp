// SPDX-License-Identifier: MIT
// The load entry of the Windows DLLs.  They link no C runtime, so this is the
// routine the loader calls on process and thread attach and detach.  There is
// nothing to set up or tear down (all data are constant, initialised in the
// image), so every notification succeeds and nothing else happens.
extern "C" int __stdcall ownDllEntry(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) {
    return 1;
}
