// Returns 3, to which the dependent library's OrlixProbeCopy adds 10.
extern "C" __declspec(dllexport) int OrlixProbeDependency() {
  return 3;
}
