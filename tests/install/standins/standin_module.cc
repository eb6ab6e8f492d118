// The module that holder.exe loads in tests: a DLL with nothing in it but a name to find it by.
extern "C" __declspec(dllexport) int standin_module_marker() { return 1; }
