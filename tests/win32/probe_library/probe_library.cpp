// A library for the loader's tests: one entry point that tells which copy
// was loaded.
extern "C" __declspec(dllexport) int OrlixProbeCopy() {
  return ORLIX_PROBE_COPY;
}
