#pragma once
// Marks a function of a shared module that LoadModuleFunction (SharedModule.h) looks up:
// exported from the DLL on Windows, visible from the shared object elsewhere.
#ifdef _WIN32
#define QUORRIN_MODULE_EXPORT __declspec(dllexport)
#else
#define QUORRIN_MODULE_EXPORT __attribute__((visibility("default")))
#endif
