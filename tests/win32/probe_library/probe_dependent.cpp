// A library that needs another one of its own, found only where the system
// looks for what a library needs.
extern "C" __declspec(dllimport) int OrlixProbeDependency();

extern "C" __declspec(dllexport) int OrlixProbeCopy() {
  return OrlixProbeDependency() + 10;
}
