// The DLL's entry routine. It replaces the toolchain's start-up code, which would import functions
// and reset the x87 control word of the caller's threads. There is nothing to set up or release.
extern "C" int __stdcall dllEntry(void* /*module*/, unsigned /*reason*/, void* /*reserved*/) {
  return 1;
}
